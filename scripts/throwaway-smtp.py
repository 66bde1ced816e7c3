#!/usr/bin/python3
"""A throwaway SMTP server on loopback for the mail tests, started by scripts/throwaway-smtp.

Listens on three ports: implicit TLS (as QQ Mail's 465), STARTTLS (587) and plain (no
encryption). Every port asks for AUTH with the one account given on the command line. Each
message received is written to <folder>/mail/<n>.json: the envelope's sender and recipients
the message's bytes exactly as they came, and what Python's own mail parser reads in them: the
names of the headers in order, the decoded subject and the decoded text of the body.

A few recipients act out the faults a real server has, by the part before the @:
  refuse-…  the recipient is refused (550)
  drop-…    the connection is closed in the middle of DATA, without an answer
  slow-…    the answer to DATA comes after 30 seconds, the first time for each address
"""
import argparse
import asyncio
import email
import email.policy
import itertools
import json
import os
import signal
import socket
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.numbers = itertools.count(1)
        self.lock = threading.Lock()
        self.slowed = set()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refuse-"):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        local = [a.split("@")[0].lower() for a in envelope.rcpt_tos]
        if any(l.startswith("drop-") for l in local):
            server.transport.abort()
            return "421 closing"
        slow = [a for a in envelope.rcpt_tos if a.lower().startswith("slow-")]
        if slow and slow[0] not in self.slowed:
            self.slowed.add(slow[0])
            await asyncio.sleep(30)
        with self.lock:
            number = next(self.numbers)
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain",))
        record = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "headers": list(message.keys()),
            "subject": str(message["subject"]),
            "fromHeader": str(message["from"]),
            "fromAddresses": [a.addr_spec for a in message["from"].addresses],
            "fromNames": [a.display_name for a in message["from"].addresses],
            "toHeader": str(message["to"]),
            "body": body.get_content() if body is not None else "",
            "data": envelope.original_content.decode("utf-8", "surrogateescape"),
        }
        path = os.path.join(self.folder, "%d.json" % number)
        with open(path + ".part", "w", encoding="utf-8", errors="surrogateescape") as out:
            json.dump(record, out, ensure_ascii=False)
        os.rename(path + ".part", path)
        return "250 2.0.0 Ok: queued as %d" % number


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("certificate")
    parser.add_argument("key")
    parser.add_argument("user")
    parser.add_argument("password")
    args = parser.parse_args()

    mail = os.path.join(args.folder, "mail")
    os.makedirs(mail, exist_ok=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.certificate, args.key)

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False)

    handler = Handler(mail)
    common = dict(hostname="127.0.0.1", authenticator=authenticate, auth_required=True,
                  server_hostname="localhost", ident="moyuan test SMTP")
    ports = {"SMTP_TLS_PORT": free_port(), "SMTP_STARTTLS_PORT": free_port(),
             "SMTP_PLAIN_PORT": free_port()}
    controllers = [
        # The connection is encrypted from its first byte, which aiosmtpd does not see: it would
        # not offer AUTH at all.
        Controller(handler, port=ports["SMTP_TLS_PORT"], ssl_context=context,
                   auth_require_tls=False, **common),
        Controller(handler, port=ports["SMTP_STARTTLS_PORT"], tls_context=context,
                   require_starttls=True, **common),
        Controller(handler, port=ports["SMTP_PLAIN_PORT"], auth_require_tls=False, **common),
    ]
    for controller in controllers:
        controller.start()
    with open(os.path.join(args.folder, "ports"), "w") as out:
        for name, port in ports.items():
            out.write("%s=%d\n" % (name, port))

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    for controller in controllers:
        controller.stop()


if __name__ == "__main__":
    main()

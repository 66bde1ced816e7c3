-- The customer list on a shared PostgreSQL server, reached through psqlODBC.
-- An administrator runs this once, or the program makes the missing tables from this very file
-- when it moves its embedded database onto the server. It never alters tables: a server made
-- by an older version (khxx and lb alone) gets the newer tables from here, once, as a seat of
-- this version opens it, and schema_version says how far it has come.
-- Column order matters: the detail balloon reads a customer row by position.
CREATE TABLE khxx (
    bh   serial PRIMARY KEY,  -- customer number, assigned by the database
    xm   text,                -- host name
    dh   text,                -- mobile phone
    qq   text,                -- QQ / Wangwang id
    yx   text,                -- e-mail
    ym   text,                -- domain
    fl   text,                -- space type: the category name
    bz   date,                -- purchase date
    gmrq date,                -- expiry date
    dd   text,                -- price, kept exactly as typed
    cb   text,                -- cost
    lr   text                 -- profit
);
CREATE INDEX khxx_fl ON khxx (fl);
CREATE INDEX khxx_gmrq ON khxx (gmrq);

CREATE TABLE lb (
    bh serial PRIMARY KEY,    -- category number
    fl text                   -- category name
);

-- The version of this schema that the database holds; one row. A new table comes with a new
-- version: its statements below, the row inserted at the end raised to it.
CREATE TABLE schema_version (
    version integer NOT NULL
);

-- Every sale, renewal, payment, refund and adjustment, appended and never rewritten: voiding
-- an entry (voided_at and the two after it) is the one change ever made to it. Amounts are in
-- fen; a refund is stored positive, an adjustment carries its sign. No foreign key to khxx:
-- a deleted customer's entries stay, with its host name and domain as they were.
CREATE TABLE ledger_entries (
    entry_number       bigserial PRIMARY KEY,
    customer_number    bigint NOT NULL,      -- khxx.bh
    kind               text NOT NULL,        -- purchase, renewal, payment, refund, adjustment
    received_on        date NOT NULL,
    amount_cents       bigint NOT NULL,
    cost_cents         bigint NOT NULL,
    period_from        date,                 -- the service period paid for
    period_to          date,
    space_type         text,
    host_name          text,
    domain             text,
    note               text,
    from_customer_list integer NOT NULL DEFAULT 0,  -- 1: made from the customer list
    voided_at          timestamp,
    void_reason        text,
    voided_by          text,
    written_by         text NOT NULL,        -- "user@computer (connection user)"
    written_at         timestamp NOT NULL
);
CREATE INDEX ledger_entries_customer ON ledger_entries (customer_number);
CREATE INDEX ledger_entries_received ON ledger_entries (received_on);

-- The reminders sent by mail: one row per customer, expiry and step, never two (the unique
-- key decides when two seats send at once). A row is written as 'sending' before its message
-- goes and marked 'sent' or 'failed' after, so a row left 'sending' tells of a send cut short.
CREATE TABLE sent_reminders (
    id       serial PRIMARY KEY,
    customer integer NOT NULL,  -- the customer's number (khxx.bh)
    expiry   date NOT NULL,     -- the expiry the reminder was about
    step     integer NOT NULL,  -- days relative to the expiry: -30 is thirty days before
    address  text NOT NULL,     -- where it went
    started  text NOT NULL,     -- UTC, yyyy-MM-dd HH:mm:ss
    finished text,
    outcome  text NOT NULL,     -- sending, sent, failed
    reply    text,              -- the server's answer, in the program's words
    UNIQUE (customer, expiry, step)
);
CREATE INDEX sent_reminders_started ON sent_reminders (started);

INSERT INTO schema_version (version) VALUES (3);

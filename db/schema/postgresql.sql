-- The customer list on a shared PostgreSQL server, reached through psqlODBC.
-- An administrator runs this once, or the program makes the missing tables from this very file
-- when it moves its embedded database onto the server. It never alters tables.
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

-- The reminders sent by mail: one row per customer, expiry and step, never two (the unique
-- key decides when two seats send at once). A row is written as 'sending' before its message
-- goes and marked 'sent' or 'failed' after; a row left 'sending' tells of a send cut short.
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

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

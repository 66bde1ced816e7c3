#pragma once

// The SQL dialects whose differences the statements must bridge: how a contains-pattern
// escapes its wildcards and how a number is compared as text.
enum class Dialect { Sqlite, PostgreSql, Access, Standard };

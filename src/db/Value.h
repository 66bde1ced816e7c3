#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

// One value read from or bound to the database, typed as its column is typed.
// A default-constructed Value is NULL.
class Value {
public:
    enum class Type { Null, Text, Integer, Single, Double, Date, Truth, Bytes };

    Value() = default;
    static Value text(const QString& text);
    static Value integer(qint64 number);
    static Value single(float number);
    static Value real(double number);
    static Value date(const QDateTime& dateTime);
    // A date holding the day only (time of day midnight): how every date is bound.
    static Value day(const QDate& date);
    static Value truth(bool flag);
    static Value bytes(const QByteArray& bytes);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }

    // The stored value as the grid, the balloon and the form show it.
    QString toDisplayText() const;
    // Dates pass unchanged, date texts are read, everything else is 1 January 100.
    QDateTime toDate() const;
    // A count: integers as they are, floating values truncated toward zero, texts read as numbers.
    qint64 toCount() const;

    QString textValue() const;
    qint64 integerValue() const;
    double realValue() const;
    QDateTime dateValue() const;
    bool truthValue() const;
    QByteArray bytesValue() const;

    // Reads "2013-4-7", "2013/04/07", "2013.4.7", "2013年4月7日", each optionally followed by a
    // time of day ("14:07:09", "14时7分9秒"); nullopt for anything that is not a real date.
    static std::optional<QDateTime> parseDateText(const QString& text);
    // The same for UTF-8 text as an engine hands it out, without making a string of the
    // common stored form "2013-04-07".
    static std::optional<QDateTime> parseDateUtf8(QByteArrayView utf8);
    // Its day, with no date and time made for the common stored form.
    static std::optional<QDate> parseDayUtf8(QByteArrayView utf8);
    // The same for UTF-16 text, as an ODBC driver hands it out.
    static std::optional<QDate> parseDay(QStringView text);
    // The earliest date the program shows: what unreadable dates become.
    static QDateTime earliestDate();

    bool operator==(const Value& other) const = default;

private:
    using Storage =
        std::variant<std::monostate, QString, qint64, float, double, QDateTime, bool, QByteArray>;
    explicit Value(Storage storage) : m_storage(std::move(storage)) {}
    Storage m_storage;
};

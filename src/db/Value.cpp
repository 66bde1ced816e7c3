#include "db/Value.h"

#include "common/TextHelpers.h"

#include <QRegularExpression>

namespace {

template <typename T> T getOr(const auto& storage, T fallback)
{
    if (const T* value = std::get_if<T>(&storage))
        return *value;
    return fallback;
}

} // namespace

Value Value::text(const QString& text) { return Value(Storage(text)); }
Value Value::integer(qint64 number) { return Value(Storage(number)); }
Value Value::single(float number) { return Value(Storage(number)); }
Value Value::real(double number) { return Value(Storage(number)); }
Value Value::date(const QDateTime& dateTime) { return Value(Storage(dateTime)); }
Value Value::day(const QDate& date)
{
    return Value(Storage(QDateTime(date, QTime(0, 0), Qt::UTC)));
}
Value Value::truth(bool flag) { return Value(Storage(flag)); }
Value Value::bytes(const QByteArray& bytes) { return Value(Storage(bytes)); }

Value::Type Value::type() const { return static_cast<Type>(m_storage.index()); }

QString Value::textValue() const { return getOr<QString>(m_storage, {}); }
qint64 Value::integerValue() const { return getOr<qint64>(m_storage, 0); }
QDateTime Value::dateValue() const { return getOr<QDateTime>(m_storage, {}); }
bool Value::truthValue() const { return getOr<bool>(m_storage, false); }
QByteArray Value::bytesValue() const { return getOr<QByteArray>(m_storage, {}); }

double Value::realValue() const
{
    if (type() == Type::Single)
        return std::get<float>(m_storage);
    return getOr<double>(m_storage, 0.0);
}

QString Value::toDisplayText() const
{
    switch (type()) {
    case Type::Null:
        return QString();
    case Type::Text:
        return textValue();
    case Type::Integer:
        return QString::number(integerValue());
    case Type::Single:
        return formatFloatText(realValue(), 6);
    case Type::Double:
        return formatNumberText(realValue());
    case Type::Date:
        return formatDateTimeText(dateValue());
    case Type::Truth:
        return truthValue() ? QStringLiteral("真") : QStringLiteral("假");
    case Type::Bytes:
        // Raw bytes have no text of their own; a schema that puts them where text belongs
        // shows an empty cell rather than garbage.
        return QString();
    }
    return QString();
}

QDateTime Value::toDate() const
{
    if (type() == Type::Date)
        return dateValue();
    if (type() == Type::Text) {
        if (const auto parsed = parseDateText(textValue()))
            return *parsed;
    }
    return earliestDate();
}

qint64 Value::toCount() const
{
    switch (type()) {
    case Type::Integer:
        return integerValue();
    case Type::Single:
    case Type::Double:
        return truncateToInt64(realValue());
    case Type::Text:
        return truncateToInt64(parseNumberText(textValue()));
    default:
        return 0;
    }
}

QDateTime Value::earliestDate() { return QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC); }

namespace {

// "2013-04-07", the form the embedded file stores every day in, read without the general
// pattern: a list of customers holds two such days per row. nullopt for any other text, an
// invalid QDate for a day that does not exist. Text is QString or UTF-8 bytes.
int codeAt(QStringView text, qsizetype i) { return text[i].unicode(); }
int codeAt(QByteArrayView text, qsizetype i) { return static_cast<unsigned char>(text[i]); }

template <typename Text> std::optional<QDate> isoDay(Text text)
{
    const auto at = [&](qsizetype i) { return codeAt(text, i); };
    if (text.size() != 10 || at(4) != '-' || at(7) != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    int part = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        const int c = at(i);
        if (c < '0' || c > '9')
            return std::nullopt;
        parts[part] = parts[part] * 10 + (c - '0');
    }
    return QDate(parts[0], parts[1], parts[2]);
}

std::optional<QDateTime> midnightOf(const QDate& day)
{
    if (!day.isValid())
        return std::nullopt;
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

} // namespace

std::optional<QDateTime> Value::parseDateText(const QString& text)
{
    if (const std::optional<QDate> day = isoDay(QStringView(text)))
        return midnightOf(*day);
    // Year, month and day separated by - / . : or written with 年 月 日; then an optional
    // time written with colons or with 时 分 秒.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})\s*[-/.:年]\s*(\d{1,2})\s*[-/.:月]\s*(\d{1,2})\s*日?)"
        R"((?:(?:\s+|T|\s*(?=\d))(\d{1,2})\s*[:时]\s*(?:(\d{1,2})\s*(?:[:分]\s*(?:(\d{1,2})\s*秒?)?)?)?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QDate> Value::parseDayUtf8(QByteArrayView utf8)
{
    if (const std::optional<QDate> day = isoDay(utf8)) {
        if (day->isValid())
            return day;
        return std::nullopt;
    }
    if (const std::optional<QDateTime> date = parseDateText(QString::fromUtf8(utf8)))
        return date->date();
    return std::nullopt;
}

std::optional<QDate> Value::parseDay(QStringView text)
{
    if (const std::optional<QDate> day = isoDay(text)) {
        if (day->isValid())
            return day;
        return std::nullopt;
    }
    if (const std::optional<QDateTime> date = parseDateText(text.toString()))
        return date->date();
    return std::nullopt;
}

std::optional<QDateTime> Value::parseDateUtf8(QByteArrayView utf8)
{
    if (const std::optional<QDate> day = isoDay(utf8))
        return midnightOf(*day);
    return parseDateText(QString::fromUtf8(utf8));
}

#include "common/CapitalAmount.h"

#include <array>

namespace {

constexpr std::array<QChar, 10> kDigits = {u'零', u'壹', u'贰', u'叁', u'肆',
                                           u'伍', u'陆', u'柒', u'捌', u'玖'};
// Within a group of four digits, from the thousands down.
constexpr std::array<QStringView, 4> kPlaces = {u"仟", u"佰", u"拾", u""};
// The groups of four digits, from the lowest up: the highest is ten thousand 亿, whose 亿 the
// group below writes.
constexpr std::array<QStringView, 4> kGroups = {u"", u"万", u"亿", u"万"};
constexpr qint64 kLargestYuan = 9'999'999'999'999'999; // below ten thousand 万亿

// The whole 元 in capitals, without the 元: groups of four digits, each with its own unit
// (万, 亿), a group of zeros left out. One 零 stands for the zeros before a digit inside a group
// and for a group of zeros between two that are written; zeros at the end of a group are not
// read (壹拾万柒仟, but 壹佰万零伍佰 and 壹亿零壹).
QString yuanText(qint64 yuan)
{
    std::array<int, 16> digits{}; // from the highest place down
    for (int place = 15; place >= 0; --place) {
        digits[size_t(place)] = int(yuan % 10);
        yuan /= 10;
    }
    QString text;
    bool emptyGroupBefore = false;
    for (int group = 3; group >= 0; --group) {
        bool zeroPending = emptyGroupBefore;
        bool groupWritten = false;
        for (int place = 0; place < 4; ++place) {
            const int digit = digits[size_t((3 - group) * 4 + place)];
            if (digit == 0) {
                zeroPending = !text.isEmpty();
                continue;
            }
            if (zeroPending)
                text += kDigits[0];
            zeroPending = false;
            text += kDigits[size_t(digit)];
            text += kPlaces[size_t(place)];
            groupWritten = true;
        }
        emptyGroupBefore = !groupWritten && !text.isEmpty();
        // 亿 stands after the ten thousands of 亿 too: 壹万亿, 壹万零伍亿.
        if (groupWritten || (group == 2 && !text.isEmpty()))
            text += kGroups[size_t(group)];
    }
    return text;
}

} // namespace

QString capitalAmountText(qint64 cents)
{
    const bool negative = cents < 0;
    // Taken apart before the sign is dropped: the lowest qint64 has no positive twin.
    qint64 yuan = cents / 100;
    int jiao = int(cents % 100) / 10;
    int fen = int(cents % 10);
    if (negative) {
        yuan = -yuan;
        jiao = -jiao;
        fen = -fen;
    }
    if (yuan > kLargestYuan)
        return {};

    QString text = negative ? QStringLiteral("负") : QString();
    if (yuan == 0 && jiao == 0 && fen == 0)
        return text + QStringLiteral("零元整");
    if (yuan > 0) {
        text += yuanText(yuan) + QStringLiteral("元");
        if (jiao == 0 && fen == 0)
            return text + QStringLiteral("整");
        // A zero at 元 or a zero 角 before more to come is written, so that nothing can be
        // slipped in between.
        if (yuan % 10 == 0 || jiao == 0)
            text += kDigits[0];
    }
    if (jiao > 0)
        text += kDigits[size_t(jiao)] + QStringLiteral("角");
    if (fen > 0)
        text += kDigits[size_t(fen)] + QStringLiteral("分");
    return text;
}

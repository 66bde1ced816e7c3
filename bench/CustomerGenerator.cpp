#include "CustomerGenerator.h"

#include "common/TextHelpers.h"
#include "db/Customers.h"
#include "db/Database.h"
#include "db/transfer/CsvWriter.h"
#include "db/transfer/ImportMapping.h"
#include "os/Configuration.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QStringList categoryPool = {
    "虚拟主机", "ASP空间",    "PHP空间",  "ASP.NET空间", "双线主机",   "香港主机",   "美国主机",
    "企业邮箱", "数据库空间", "VPS主机",  "云主机",      "独立服务器", "服务器托管", "免备案空间",
    "外贸主机", "JSP空间",    "论坛空间", "视频空间",    "CDN加速",    "独立IP主机"};

// A space type that no category carries any more: such customers count in the total only.
const QString retiredCategory = QStringLiteral("试用空间");

const QStringList surnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                              "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗",
                              "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹",
                              "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡"};

const QStringList givenNames = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                                "勇", "艳", "杰", "娟", "涛", "明", "超", "秀", "霞", "平",
                                "刚", "桂", "英", "文", "辉", "建", "玲", "鹏", "飞", "婷",
                                "宇", "浩", "凯", "晨", "欣", "雪", "琳", "斌", "博", "慧"};

const QStringList cities = {"北京", "上海", "广州", "深圳", "杭州", "南京", "成都", "武汉",
                            "西安", "苏州", "厦门", "长沙", "郑州", "济南", "青岛", "福州"};

const QStringList trades = {"云帆", "星辰", "蓝海", "易通", "鼎盛", "创想", "联创", "恒信",
                            "金桥", "天成", "新锐", "博远", "宏图", "瑞丰", "嘉禾", "优品"};

const QStringList businessSuffixes = {
    "网络", "科技", "设计", "工作室", "商贸", "传媒", "网络科技有限公司", "信息技术有限公司"};

const QStringList asciiWords = {"zhang", "wang",   "li",     "liu",  "chen",  "yang",  "huang",
                                "zhao",  "zhou",   "xu",     "sun",  "lin",   "luo",   "tech",
                                "web",   "studio", "design", "net",  "soft",  "cloud", "shop",
                                "art",   "media",  "info",   "data", "king",  "star",  "sky",
                                "blue",  "dragon", "happy",  "home", "music", "photo", "game"};

const QStringList mailHosts = {"163.com",     "126.com",     "sina.com", "sohu.com", "gmail.com",
                               "hotmail.com", "foxmail.com", "yeah.net", "139.com"};

const QStringList topLevelDomains = {".com", ".cn", ".net", ".com.cn", ".org", ".cc", ".net.cn"};

const int prices[] = {50,  80,  100, 120, 150,  180,  200,  260,  300,  380,
                      450, 500, 600, 800, 1000, 1200, 1500, 2000, 2800, 3600};

} // namespace

CustomerGenerator::CustomerGenerator(quint32 seed) : m_random(seed)
{
    m_categories = categoryPool.mid(0, uniform(8, int(categoryPool.size())));
}

int CustomerGenerator::uniform(int low, int high)
{
    return low + int(m_random() % quint32(high - low + 1));
}

bool CustomerGenerator::chance(int percent) { return uniform(1, 100) <= percent; }

QString CustomerGenerator::pick(const QStringList& pool)
{
    return pool[uniform(0, int(pool.size()) - 1)];
}

QString CustomerGenerator::digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + uniform(0, 9));
    return text;
}

QString CustomerGenerator::chineseName()
{
    QString name = pick(surnames);
    const int given = chance(60) ? 2 : 1;
    const int withCommon = chance(17) ? uniform(0, given - 1) : -1;
    for (int i = 0; i < given; ++i)
        name += i == withCommon ? QString(QChar(commonNameCharacter)) : pick(givenNames);
    return name;
}

QString CustomerGenerator::asciiName()
{
    QString name = pick(asciiWords);
    if (chance(50))
        name += (chance(30) ? QStringLiteral("_") : QString()) + pick(asciiWords);
    if (chance(60))
        name += digits(uniform(1, 4));
    return name;
}

QString CustomerGenerator::domainFor(const QString& asciiName)
{
    QString label = asciiName;
    label.replace(u'_', u'-');
    return (chance(80) ? QStringLiteral("www.") : QString()) + label + pick(topLevelDomains);
}

CustomerRecord CustomerGenerator::next()
{
    CustomerRecord c;
    const QString ascii = asciiName();
    const int kind = uniform(1, 100);
    if (kind <= 60)
        c.hostName = chineseName();
    else if (kind <= 75)
        c.hostName = pick(cities) + pick(trades) + pick(businessSuffixes);
    else
        c.hostName = ascii;

    static const char* const mobilePrefixes[] = {"13", "15", "18", "17", "19"};
    c.phone = QLatin1String(mobilePrefixes[uniform(0, 4)]) + digits(9);
    const QString qqNumber = QChar(u'1' + uniform(0, 8)) + digits(uniform(4, 9));
    c.qq = chance(85) ? qqNumber : ascii; // some customers give a Wangwang id
    c.email = chance(40) ? qqNumber + QStringLiteral("@qq.com") : ascii + u'@' + pick(mailHosts);
    c.domain = domainFor(ascii);

    // A few big categories and a long tail, as a real list has.
    const int categories = int(m_categories.size());
    if (chance(1))
        c.category = retiredCategory;
    else
        c.category = m_categories[qMin(uniform(0, categories - 1), uniform(0, categories - 1))];

    const QDate first(firstYear, 1, 1);
    c.purchaseDate = first.addDays(uniform(0, int(first.daysTo(QDate(lastYear, 12, 31)))));
    c.expiry = c.purchaseDate.addYears(uniform(1, 5));

    const int price = prices[uniform(0, int(std::size(prices)) - 1)];
    const double cost =
        chance(10) ? price * uniform(35, 75) / 100.0 + 0.5 : double(price * uniform(35, 75) / 100);
    c.price =
        chance(10) ? QString::number(price - 1) + QStringLiteral(".50") : QString::number(price);
    c.cost = formatNumberText(cost);
    c.profit = formatNumberText(parseNumberText(c.price) - cost);
    return c;
}

bool writeCustomerDatabase(const QString& programFolder, qint64 customers, QString* error,
                           quint32 seed)
{
    if (QFileInfo::exists(QDir(programFolder).filePath(QStringLiteral("okdata.db")))) {
        *error = QStringLiteral("%1 already holds okdata.db").arg(programFolder);
        return false;
    }
    Database database;
    if (!database.open(Configuration::load(programFolder), programFolder)) {
        *error = database.openError();
        return false;
    }
    const Statements& statements = database.statements();
    CustomerGenerator generator(seed);
    // One transaction: a million single commits would take hours.
    bool written = database.execute({QStringLiteral("BEGIN"), {}});
    for (const QString& category : generator.categories())
        written = written && database.execute(statements.insertCategory(category));
    for (qint64 i = 0; written && i < customers; ++i)
        written = database.execute(statements.insertCustomer(generator.next()));
    written = written && database.execute({QStringLiteral("COMMIT"), {}});
    if (!written)
        *error = QStringLiteral("writing the customers failed");
    return written;
}

bool writeCustomerCsv(const QString& path, qint64 customers, QString* error, quint32 seed)
{
    CsvWriter writer(path);
    if (!writer.open()) {
        *error = writer.error();
        return false;
    }
    QStringList header;
    for (int field = 0; field < Customers::fieldCount; ++field)
        header << ImportMapping::fieldTitle(field);
    writer.writeRow(header);
    CustomerGenerator generator(seed);
    for (qint64 i = 0; i < customers; ++i) {
        const CustomerRecord c = generator.next();
        writer.writeRow({c.hostName, c.phone, c.qq, c.email, c.domain, c.category,
                         c.purchaseDate.toString(Qt::ISODate), c.expiry.toString(Qt::ISODate),
                         c.price, c.cost, c.profit});
    }
    if (!writer.commit()) {
        *error = writer.error();
        return false;
    }
    return true;
}

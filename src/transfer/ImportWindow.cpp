#include "transfer/ImportWindow.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "db/transfer/CsvSource.h"
#include "db/transfer/CustomerImport.h"
#include "db/transfer/SpreadsheetSource.h"
#include "os/Clock.h"
#include "os/UserFolders.h"
#include "transfer/DatabaseSourcePage.h"
#include "transfer/ImportPreview.h"
#include "transfer/ImportReportView.h"
#include "widgets/PlainText.h"
#include "widgets/WorkWithCancel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString title = QStringLiteral("导入");
// A progress bar for anything that takes longer than this.
constexpr int progressDelayMs = 500;

} // namespace

ImportWindow::ImportWindow(QWidget* parent, Database& database, Dialogs& dialogs,
                           const Clock& clock)
    : QDialog(parent), m_database(database), m_dialogs(dialogs), m_clock(clock)
{
    setObjectName(QStringLiteral("导入窗口"));
    setWindowTitle(title);
    setWindowModality(Qt::NonModal);
    resize(760, 560);
    buildControls();
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    // The choice of another database.
    auto* databasePage = new QWidget(m_pages);
    // The window's margins frame every page, as they frame 取消 below it: the pages add none.
    auto* databaseLayout = new QVBoxLayout(databasePage);
    databaseLayout->setContentsMargins(0, 0, 0, 0);
    m_databasePage = new DatabaseSourcePage(m_dialogs, databasePage);
    m_openDatabase = new QPushButton(QStringLiteral("读取"), databasePage);
    m_openDatabase->setObjectName(QStringLiteral("读取导入数据库按钮"));
    // 读取 right under the fields it reads, not in the far corner of a mostly empty page.
    databaseLayout->addWidget(m_databasePage);
    databaseLayout->addWidget(m_openDatabase, 0, Qt::AlignRight);
    databaseLayout->addStretch(1);
    connect(m_openDatabase, &QPushButton::clicked, this, &ImportWindow::openChosenDatabase);
    m_pages->addWidget(databasePage);

    // The mapping, the preview and the choices.
    m_setupPage = new QWidget(m_pages);
    auto* setup = new QVBoxLayout(m_setupPage);
    setup->setContentsMargins(0, 0, 0, 0);
    m_csvLine = new QWidget(m_setupPage);
    auto* csvLine = new QHBoxLayout(m_csvLine);
    csvLine->setContentsMargins(0, 0, 0, 0);
    m_file = new QLineEdit(m_csvLine);
    m_file->setObjectName(QStringLiteral("导入文件框"));
    m_file->setReadOnly(true);
    m_encoding = new QComboBox(m_csvLine);
    m_encoding->setObjectName(QStringLiteral("导入编码组合框"));
    for (const CsvSource::EncodingName& encoding : CsvSource::encodings())
        m_encoding->addItem(encoding.name, int(encoding.encoding));
    m_delimiter = new QComboBox(m_csvLine);
    m_delimiter->setObjectName(QStringLiteral("导入分隔符组合框"));
    for (const CsvSource::DelimiterName& delimiter : CsvSource::delimiters())
        m_delimiter->addItem(delimiter.name, QString(delimiter.delimiter));
    m_sheetChoice = new QComboBox(m_csvLine);
    m_sheetChoice->setObjectName(QStringLiteral("导入工作表组合框"));
    m_headerRow = new QComboBox(m_csvLine);
    m_headerRow->setObjectName(QStringLiteral("导入标题行组合框"));
    csvLine->addWidget(new QLabel(QStringLiteral("文件："), m_csvLine));
    csvLine->addWidget(m_file, 1);
    const auto choice = [this, csvLine](const QString& label, QComboBox* box,
                                        QList<QWidget*>& group) {
        auto* caption = new QLabel(label, m_csvLine);
        csvLine->addWidget(caption);
        csvLine->addWidget(box);
        group << caption << box;
    };
    choice(QStringLiteral("编码："), m_encoding, m_csvChoices);
    choice(QStringLiteral("分隔符："), m_delimiter, m_csvChoices);
    choice(QStringLiteral("工作表："), m_sheetChoice, m_sheetChoices);
    choice(QStringLiteral("标题行："), m_headerRow, m_sheetChoices);
    setup->addWidget(m_csvLine);

    setup->addWidget(new QLabel(QStringLiteral("各列导入为："), m_setupPage));
    m_mappingTable = new QTableWidget(0, 2, m_setupPage);
    m_mappingTable->setObjectName(QStringLiteral("导入对应表格"));
    m_mappingTable->setHorizontalHeaderLabels(
        {QStringLiteral("文件中的列"), QStringLiteral("导入为")});
    m_mappingTable->verticalHeader()->hide();
    m_mappingTable->horizontalHeader()->setStretchLastSection(true);
    m_mappingTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mappingTable->setMaximumHeight(150);
    setup->addWidget(m_mappingTable);

    setup->addWidget(new QLabel(QStringLiteral("预览："), m_setupPage));
    m_preview = new QTableWidget(m_setupPage);
    m_preview->setObjectName(QStringLiteral("导入预览表格"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setup->addWidget(m_preview, 1);
    m_problems = plainLabel(m_setupPage);
    m_problems->setObjectName(QStringLiteral("导入问题标签"));
    m_problems->setWordWrap(true);
    setup->addWidget(m_problems);

    auto* choicesLine = new QHBoxLayout;
    m_duplicates = new QComboBox(m_setupPage);
    m_duplicates->setObjectName(QStringLiteral("导入重复组合框"));
    m_duplicates->addItems({QStringLiteral("跳过重复的客户"), QStringLiteral("重复的客户也导入")});
    m_unknownTypes = new QComboBox(m_setupPage);
    m_unknownTypes->setObjectName(QStringLiteral("导入新空间类型组合框"));
    m_import = new QPushButton(QStringLiteral("导入"), m_setupPage);
    m_import->setObjectName(QStringLiteral("开始导入按钮"));
    choicesLine->addWidget(new QLabel(QStringLiteral("重复客户："), m_setupPage));
    choicesLine->addWidget(m_duplicates);
    choicesLine->addWidget(new QLabel(QStringLiteral("新的空间类型："), m_setupPage));
    choicesLine->addWidget(m_unknownTypes, 1);
    choicesLine->addWidget(m_import);
    setup->addLayout(choicesLine);
    m_pages->addWidget(m_setupPage);

    m_reportPage = new ImportReportView(m_dialogs, m_pages);
    m_pages->addWidget(m_reportPage);

    // Leaving before the import changes nothing, so it is 取消 there; after it, 关闭.
    m_close = new QPushButton(QStringLiteral("取消"), this);
    m_close->setObjectName(QStringLiteral("导入关闭按钮"));
    m_close->setAutoDefault(false);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pages, &QStackedWidget::currentChanged, this, [this] {
        m_close->setText(m_pages->currentWidget() == m_reportPage ? QStringLiteral("关闭")
                                                                  : QStringLiteral("取消"));
    });

    connect(m_encoding, &QComboBox::activated, this, [this] { readFileAgain(); });
    connect(m_delimiter, &QComboBox::activated, this, [this] { readFileAgain(); });
    connect(m_sheetChoice, &QComboBox::activated, this, [this] { readFileAgain(true); });
    connect(m_headerRow, &QComboBox::activated, this, [this] { readFileAgain(); });
    connect(m_duplicates, &QComboBox::activated, this, &ImportWindow::refreshPreview);
    connect(m_unknownTypes, &QComboBox::activated, this, &ImportWindow::refreshPreview);
    connect(m_import, &QPushButton::clicked, this, &ImportWindow::importCustomers);
}

void ImportWindow::openCsvImport()
{
    const QString folder = documentsFolder();
    const std::optional<QString> path = m_dialogs.chooseOpenFile(
        QStringLiteral("选择要导入的文件"), folder,
        QStringLiteral("客户名单 (*.csv *.txt *.xlsx *.xls *.ods);;CSV 文件 (*.csv *.txt);;"
                       "Excel 工作簿 (*.xlsx *.xls);;OpenDocument 电子表格 (*.ods);;所有文件 (*)"));
    if (!path)
        return;
    const std::shared_ptr<FileReading> reading =
        SpreadsheetSource::readsFile(*path)
            ? std::make_shared<FileReading>(std::make_unique<SpreadsheetSource>(*path))
            : std::make_shared<FileReading>(std::make_unique<CsvSource>(*path));
    CustomerImport reader(m_database, *reading->source, {}, {}, QDate());
    const std::optional<QSet<QString>> categories = reader.readCategories();
    const std::optional<QSet<QString>> keys = reader.readExistingKeys();
    if (!categories || !keys) {
        m_dialogs.readError();
        return;
    }
    // As showSource() leaves the choices: new space types are made.
    ImportChoices chosen = choices();
    chosen.unknownTypeTarget.clear();
    chosen.cleanCell = reading->csv ? &CsvSource::unguarded : nullptr;
    if (!readFile(reading, *categories, *keys, chosen))
        return;
    if (!reading->opened) {
        m_dialogs.error(reading->source->error());
        return;
    }
    showSource(std::move(reading->source), QDir::toNativeSeparators(*path), *categories, *keys,
               reading.get());
}

ImportWindow::FileReading::FileReading(std::unique_ptr<CsvSource> file) : csv(file.get())
{
    source = std::move(file);
}

ImportWindow::FileReading::FileReading(std::unique_ptr<SpreadsheetSource> file) : sheet(file.get())
{
    source = std::move(file);
}

bool ImportWindow::readFile(std::shared_ptr<FileReading> reading, const QSet<QString>& categories,
                            const QSet<QString>& existingKeys, const ImportChoices& chosen)
{
    const QDate today = m_clock.now().date();
    // The work shares nothing with the window: after a cancel it ends on its own, unseen.
    return WorkWithCancel::run(
        isVisible() ? this : parentWidget(), title, QStringLiteral("正在读取文件，请稍候……"),
        [reading, categories, existingKeys, chosen, today] {
            reading->opened = reading->csv ? reading->csv->open() : reading->sheet->open();
            if (!reading->opened)
                return;
            const QStringList header = reading->source->header();
            reading->mapping = ImportMapping::fromHeader(header);
            const ImportRowCheck check(reading->mapping, int(header.size()), categories, chosen,
                                       today);
            reading->preview =
                ImportPreview::read(*reading->source, check, existingKeys, chosen.importDuplicates);
        });
}

void ImportWindow::openDatabaseImport()
{
    m_source.reset();
    m_csv = nullptr;
    m_sheet = nullptr;
    m_databasePage->reset(m_database.embeddedFile());
    setWindowTitle(QStringLiteral("从数据库导入"));
    m_pages->setCurrentIndex(0);
    show();
    raise();
    activateWindow();
}

void ImportWindow::openChosenDatabase()
{
    std::unique_ptr<ImportSource> source = m_databasePage->openSource();
    if (!source)
        return;
    CustomerImport reader(m_database, *source, {}, {}, QDate());
    const std::optional<QSet<QString>> categories = reader.readCategories();
    const std::optional<QSet<QString>> keys = reader.readExistingKeys();
    if (!categories || !keys) {
        m_dialogs.readError();
        return;
    }
    showSource(std::move(source), m_databasePage->sourceName(), *categories, *keys);
}

void ImportWindow::showSource(std::unique_ptr<ImportSource> source, const QString& name,
                              const QSet<QString>& categories, const QSet<QString>& existingKeys,
                              const FileReading* reading)
{
    m_categories = categories;
    m_existingKeys = existingKeys;
    m_source = std::move(source);
    m_csv = reading ? reading->csv : nullptr;
    m_sheet = reading ? reading->sheet : nullptr;
    const bool file = m_csv || m_sheet;
    m_csvLine->setVisible(file);
    setWindowTitle((file ? title : QStringLiteral("从数据库导入")) + QStringLiteral(" - ") + name);
    if (file) {
        m_file->setText(name);
        showFileChoices();
    }
    m_mapping = reading ? reading->mapping : ImportMapping::fromHeader(m_source->header());
    fillMappingTable();
    fillTypeChoices();
    if (reading)
        showPreview(reading->preview);
    else
        refreshPreview();
    m_pages->setCurrentWidget(m_setupPage);
    show();
    raise();
    activateWindow();
}

void ImportWindow::showFileChoices()
{
    for (QWidget* widget : m_csvChoices)
        widget->setVisible(m_csv != nullptr);
    for (QWidget* widget : m_sheetChoices)
        widget->setVisible(m_sheet != nullptr);
    if (m_csv) {
        m_encoding->setCurrentIndex(m_encoding->findData(int(m_csv->encoding())));
        m_delimiter->setCurrentIndex(m_delimiter->findData(QString(m_csv->delimiter())));
    }
    if (m_sheet) {
        // A workbook of several sheets: the first is shown, the others are a choice away.
        m_sheetChoice->clear();
        m_sheetChoice->addItems(m_sheet->sheetNames());
        m_sheetChoice->setCurrentIndex(m_sheet->sheet());
        m_sheetChoice->setEnabled(m_sheetChoice->count() > 1);
        m_headerRow->clear();
        for (const int row : m_sheet->rowNumbers())
            m_headerRow->addItem(QStringLiteral("第 %1 行").arg(row), row);
        m_headerRow->setCurrentIndex(m_headerRow->findData(m_sheet->headerRow()));
    }
}

void ImportWindow::readFileAgain(bool sheetChanged)
{
    if (!m_csv && !m_sheet)
        return;
    std::shared_ptr<FileReading> reading;
    if (m_csv) {
        auto csv = std::make_unique<CsvSource>(m_csv->path());
        csv->setEncoding(TextEncoding(m_encoding->currentData().toInt()));
        csv->setDelimiter(m_delimiter->currentData().toString().at(0));
        reading = std::make_shared<FileReading>(std::move(csv));
    } else {
        auto sheet = std::make_unique<SpreadsheetSource>(m_sheet->path());
        sheet->setSheet(m_sheetChoice->currentIndex());
        // Another sheet has a header of its own, found anew.
        if (!sheetChanged)
            sheet->setHeaderRow(m_headerRow->currentData().toInt());
        reading = std::make_shared<FileReading>(std::move(sheet));
    }
    if (!readFile(reading, m_categories, m_existingKeys, choices())) {
        // Cancelled: the boxes go back to what the window shows.
        showFileChoices();
        return;
    }
    m_csv = reading->csv;
    m_sheet = reading->sheet;
    m_source = std::move(reading->source);
    if (m_sheet && reading->opened)
        showFileChoices();
    if (!reading->opened) {
        m_mapping = ImportMapping();
        fillMappingTable();
        m_preview->clear();
        m_preview->setRowCount(0);
        m_problems->setText(m_source->error());
        m_import->setEnabled(false);
        return;
    }
    m_mapping = reading->mapping;
    fillMappingTable();
    showPreview(reading->preview);
}

void ImportWindow::fillMappingTable()
{
    const QStringList header = m_source ? m_source->header() : QStringList();
    m_mappingTable->setRowCount(int(header.size()));
    for (int column = 0; column < header.size(); ++column) {
        m_mappingTable->setItem(column, 0, new QTableWidgetItem(header[column]));
        auto* combo = new QComboBox(m_mappingTable);
        combo->setObjectName(QStringLiteral("导入对应组合框%1").arg(column + 1));
        combo->addItem(ImportMapping::fieldTitle(ImportMapping::none), ImportMapping::none);
        for (int field = 0; field < Customers::fieldCount; ++field)
            combo->addItem(ImportMapping::fieldTitle(field), field);
        combo->setCurrentIndex(combo->findData(m_mapping.field(column)));
        connect(combo, &QComboBox::activated, this,
                [this, column, combo] { changeMapping(column, combo->currentData().toInt()); });
        m_mappingTable->setCellWidget(column, 1, combo);
    }
    m_mappingTable->resizeColumnToContents(0);
}

void ImportWindow::changeMapping(int column, int field)
{
    m_mapping.setField(column, field);
    // A field taken from another column leaves that column's box showing 不导入.
    for (int row = 0; row < m_mappingTable->rowCount(); ++row)
        if (auto* combo = qobject_cast<QComboBox*>(m_mappingTable->cellWidget(row, 1)))
            combo->setCurrentIndex(combo->findData(m_mapping.field(row)));
    refreshPreview();
}

void ImportWindow::fillTypeChoices()
{
    m_unknownTypes->clear();
    m_unknownTypes->addItem(QStringLiteral("新建为空间类型"), QString());
    QStringList names(m_categories.begin(), m_categories.end());
    names.sort();
    for (const QString& name : names)
        m_unknownTypes->addItem(QStringLiteral("归入“%1”").arg(name), name);
}

ImportChoices ImportWindow::choices() const
{
    ImportChoices chosen;
    chosen.importDuplicates = m_duplicates->currentIndex() == 1;
    chosen.unknownTypeTarget = m_unknownTypes->currentData().toString();
    if (m_csv)
        chosen.cleanCell = &CsvSource::unguarded;
    return chosen;
}

void ImportWindow::refreshPreview()
{
    if (!m_source)
        return;
    const ImportChoices chosen = choices();
    const ImportRowCheck check(m_mapping, int(m_source->header().size()), m_categories, chosen,
                               m_clock.now().date());
    showPreview(ImportPreview::read(*m_source, check, m_existingKeys, chosen.importDuplicates));
}

void ImportWindow::showPreview(const ImportPreview::Rows& rows)
{
    QString summary = ImportPreview(m_preview).show(rows);
    const bool hostMapped = m_mapping.columnOf(ImportMapping::hostNameField) >= 0;
    if (!hostMapped)
        summary = QStringLiteral("没有一列导入为“主机名”：请在上面的表中选出主机名所在的列。");
    m_problems->setText(summary);
    m_import->setEnabled(hostMapped && m_preview->rowCount() > 0);
}

void ImportWindow::importCustomers()
{
    if (!m_source)
        return;
    CustomerImport import(m_database, *m_source, m_mapping, choices(), m_clock.now().date());
    QProgressDialog progress(QStringLiteral("正在导入客户…"), QStringLiteral("取消"), 0, 1000,
                             this);
    progress.setObjectName(QStringLiteral("导入进度框"));
    progress.setWindowTitle(title);
    // The import is one transaction on the program's one connection: nothing else may write
    // while it runs, so every other window waits.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(progressDelayMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const CustomerImport::Outcome outcome = import.run([&progress](int permille) {
        // A modal progress dialog takes the events while its value changes; the events are
        // taken here too, so Cancel answers while the value stands still.
        progress.setValue(qMin(permille, 999));
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    switch (outcome.result) {
    case CustomerImport::Result::Cancelled:
        m_dialogs.information(title, QStringLiteral("导入已取消，客户列表没有任何改变。"));
        refreshPreview();
        return;
    case CustomerImport::Result::Failed:
        m_dialogs.error(outcome.error);
        refreshPreview();
        return;
    case CustomerImport::Result::Imported:
        break;
    }
    m_reportPage->showReport(outcome.report);
    m_pages->setCurrentWidget(m_reportPage);
}

#include "common/Dialogs.h"

namespace {

const QString kInformationTitle = QStringLiteral("信息：");
const QString kConfirmTitle = QStringLiteral("提示");
const QString kErrorTitle = QStringLiteral("错误");

} // namespace

void Dialogs::information(const QString& text) { showInformation(kInformationTitle, text); }

void Dialogs::information(const QString& title, const QString& text)
{
    showInformation(title.isEmpty() ? kInformationTitle : title, text);
}

bool Dialogs::question(const QString& title, const QString& text)
{
    return askQuestion(title, text);
}

bool Dialogs::confirm(const QString& text) { return askConfirm(kConfirmTitle, text); }

void Dialogs::readError() { information(QStringLiteral("数据库读取错误，请重新进行相关操作！")); }

void Dialogs::error(const QString& text) { showError(kErrorTitle, text); }

void Dialogs::plain(const QString& title, const QString& text) { showPlain(title, text); }

std::optional<QString> Dialogs::input(const QString& title, const QString& prompt,
                                      const QString& initialText)
{
    return askInput(title, prompt, initialText);
}

std::optional<int> Dialogs::choose(const QString& title, const QString& text,
                                   const QStringList& choices)
{
    return askChoice(title, text, choices);
}

std::optional<Dialogs::SavePlace> Dialogs::chooseSaveFile(const QString& title,
                                                          const QString& suggestedPath,
                                                          const QStringList& filters,
                                                          int selectedFilter)
{
    return askSaveFile(title, suggestedPath, filters, selectedFilter);
}

std::optional<QString> Dialogs::chooseOpenFile(const QString& title, const QString& startFolder,
                                               const QString& filter)
{
    return askOpenFile(title, startFolder, filter);
}

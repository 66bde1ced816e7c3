#include "common/StartUpDialogs.h"

void StartUpDialogs::endStartUp()
{
    m_startingUp = false;
    m_messages.clear();
}

bool StartUpDialogs::repeated(const QString& text)
{
    if (!m_startingUp)
        return false;
    if (m_messages.contains(text))
        return true;
    m_messages.insert(text);
    return false;
}

// The titles arrive final, so the public calls below pass them through unchanged.
void StartUpDialogs::showInformation(const QString& title, const QString& text)
{
    if (!repeated(text))
        m_shown.information(title, text);
}

bool StartUpDialogs::askQuestion(const QString& title, const QString& text)
{
    return m_shown.question(title, text);
}

bool StartUpDialogs::askConfirm(const QString&, const QString& text)
{
    return m_shown.confirm(text);
}

void StartUpDialogs::showError(const QString&, const QString& text)
{
    if (!repeated(text))
        m_shown.error(text);
}

void StartUpDialogs::showPlain(const QString& title, const QString& text)
{
    if (!repeated(text))
        m_shown.plain(title, text);
}

std::optional<QString> StartUpDialogs::askInput(const QString& title, const QString& prompt,
                                                const QString& initialText)
{
    return m_shown.input(title, prompt, initialText);
}

std::optional<int> StartUpDialogs::askChoice(const QString& title, const QString& text,
                                             const QStringList& choices)
{
    return m_shown.choose(title, text, choices);
}

std::optional<Dialogs::SavePlace> StartUpDialogs::askSaveFile(const QString& title,
                                                              const QString& suggestedPath,
                                                              const QStringList& filters,
                                                              int selectedFilter)
{
    return m_shown.chooseSaveFile(title, suggestedPath, filters, selectedFilter);
}

std::optional<QString> StartUpDialogs::askOpenFile(const QString& title, const QString& startFolder,
                                                   const QString& filter)
{
    return m_shown.chooseOpenFile(title, startFolder, filter);
}

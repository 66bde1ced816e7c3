#include "FakeDialogs.h"

void FakeDialogs::expectQuestion(bool yes)
{
    m_answers.append({Form::Question, yes, std::nullopt});
}

void FakeDialogs::expectConfirm(bool ok) { m_answers.append({Form::Confirm, ok, std::nullopt}); }

void FakeDialogs::expectInput(std::optional<QString> typed)
{
    m_answers.append({Form::Input, typed.has_value(), std::move(typed)});
}

void FakeDialogs::expectChoice(std::optional<int> index)
{
    m_answers.append({Form::Choice, index.has_value(), std::nullopt, index});
}

void FakeDialogs::expectSaveFile(std::optional<QString> path, std::optional<int> filter)
{
    m_answers.append({Form::SaveFile, path.has_value(), path, filter});
}

void FakeDialogs::expectOpenFile(std::optional<QString> path)
{
    m_answers.append({Form::OpenFile, path.has_value(), path, std::nullopt});
}

QStringList FakeDialogs::failures() const
{
    QStringList result = m_unexpected;
    for (const Answer& answer : m_answers)
        result.append(QStringLiteral("unused answer: %1").arg(describe(answer)));
    return result;
}

void FakeDialogs::clear()
{
    m_boxes.clear();
    m_answers.clear();
    m_unexpected.clear();
}

QString FakeDialogs::formName(Form form)
{
    switch (form) {
    case Form::Information:
        return QStringLiteral("Information");
    case Form::Question:
        return QStringLiteral("Question");
    case Form::Confirm:
        return QStringLiteral("Confirm");
    case Form::Error:
        return QStringLiteral("Error");
    case Form::Plain:
        return QStringLiteral("Plain");
    case Form::Input:
        return QStringLiteral("Input");
    case Form::Choice:
        return QStringLiteral("Choice");
    case Form::SaveFile:
        return QStringLiteral("SaveFile");
    case Form::OpenFile:
        return QStringLiteral("OpenFile");
    }
    return QString();
}

QString FakeDialogs::describe(const Answer& answer)
{
    switch (answer.form) {
    case Form::Question:
        return QStringLiteral("Question → %1").arg(QLatin1String(answer.accept ? "Yes" : "No"));
    case Form::Confirm:
        return QStringLiteral("Confirm → %1").arg(QLatin1String(answer.accept ? "OK" : "Cancel"));
    case Form::Input:
        return answer.typed ? QStringLiteral("Input → \"%1\"").arg(*answer.typed)
                            : QStringLiteral("Input → cancelled");
    case Form::Choice:
        return answer.choice ? QStringLiteral("Choice → %1").arg(*answer.choice)
                             : QStringLiteral("Choice → closed");
    case Form::SaveFile:
        return answer.typed ? QStringLiteral("SaveFile → %1 (filter %2)")
                                  .arg(*answer.typed)
                                  .arg(answer.choice.value_or(0))
                            : QStringLiteral("SaveFile → cancelled");
    case Form::OpenFile:
        return answer.typed ? QStringLiteral("OpenFile → %1").arg(*answer.typed)
                            : QStringLiteral("OpenFile → cancelled");
    default:
        return formName(answer.form);
    }
}

std::optional<FakeDialogs::Answer> FakeDialogs::take(const Box& box)
{
    m_boxes.append(box);
    const QString shown =
        QStringLiteral("%1 box \"%2\": %3").arg(formName(box.form), box.title, box.text);
    if (m_answers.isEmpty()) {
        m_unexpected.append(QStringLiteral("unexpected %1 (no answer queued)").arg(shown));
        return std::nullopt;
    }
    // A mismatched answer stays queued: the box is treated as an extra one, so the answer is
    // still there for the box it was meant for and later boxes keep their intended answers.
    if (m_answers.first().form != box.form) {
        m_unexpected.append(QStringLiteral("unexpected %1 (next queued answer: %2)")
                                .arg(shown, describe(m_answers.first())));
        return std::nullopt;
    }
    return m_answers.takeFirst();
}

void FakeDialogs::showInformation(const QString& title, const QString& text)
{
    m_boxes.append({Form::Information, title, text, QString()});
}

bool FakeDialogs::askQuestion(const QString& title, const QString& text)
{
    const std::optional<Answer> answer = take({Form::Question, title, text, QString()});
    return answer && answer->accept;
}

bool FakeDialogs::askConfirm(const QString& title, const QString& text)
{
    const std::optional<Answer> answer = take({Form::Confirm, title, text, QString()});
    return answer && answer->accept;
}

void FakeDialogs::showError(const QString& title, const QString& text)
{
    m_boxes.append({Form::Error, title, text, QString()});
}

void FakeDialogs::showPlain(const QString& title, const QString& text)
{
    m_boxes.append({Form::Plain, title, text, QString()});
}

std::optional<QString> FakeDialogs::askInput(const QString& title, const QString& prompt,
                                             const QString& initialText)
{
    const std::optional<Answer> answer = take({Form::Input, title, prompt, initialText});
    return answer ? answer->typed : std::nullopt;
}

std::optional<int> FakeDialogs::askChoice(const QString& title, const QString& text,
                                          const QStringList& choices)
{
    const std::optional<Answer> answer = take({Form::Choice, title, text, QString(), choices});
    if (!answer || !answer->choice || *answer->choice < 0 || *answer->choice >= choices.size())
        return std::nullopt;
    return answer->choice;
}

std::optional<Dialogs::SavePlace> FakeDialogs::askSaveFile(const QString& title,
                                                           const QString& suggestedPath,
                                                           const QStringList& filters,
                                                           int selectedFilter)
{
    const std::optional<Answer> answer =
        take({Form::SaveFile, title, QString(), QString(), QStringList{suggestedPath} + filters});
    if (!answer || !answer->typed)
        return std::nullopt;
    // A filter the dialog did not offer cannot be picked: the test meant another dialog.
    const int filter = answer->choice.value_or(selectedFilter);
    if (filter < 0 || filter >= filters.size()) {
        m_unexpected.append(QStringLiteral("SaveFile box \"%1\": no filter %2 among %3")
                                .arg(title)
                                .arg(filter)
                                .arg(filters.join(QStringLiteral(" | "))));
        return std::nullopt;
    }
    return SavePlace{*answer->typed, filter};
}

std::optional<QString> FakeDialogs::askOpenFile(const QString& title, const QString& startFolder,
                                                const QString& filter)
{
    const std::optional<Answer> answer =
        take({Form::OpenFile, title, QString(), QString(), {startFolder, filter}});
    if (!answer)
        return std::nullopt;
    return answer->typed;
}

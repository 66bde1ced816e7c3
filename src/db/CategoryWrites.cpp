/*
 * Runs each category write as one statement on the shared database and announces it through the
 * database's DataChanges only after the statement succeeded, so a refused write is never
 * announced.
 */
#include "db/CategoryWrites.h"

#include "db/Categories.h"
#include "db/DataChanges.h"
#include "db/Database.h"

std::optional<qint64> CategoryWrites::add(const QString& name)
{
    if (!m_database.execute(m_database.statements().insertCategory(name)))
        return std::nullopt;
    // Names are unique, so the name finds the number the engine gave it.
    Recordset added = m_database.query(m_database.statements().selectCategoriesNamed(name));
    const qint64 number = Categories::record(added).number;
    // The number is already copied out, so the result is closed before the announcement goes out.
    added.close();
    m_database.changes().announceCategoryAdded(number, name);
    return number;
}

bool CategoryWrites::rename(qint64 number, const QString& oldName, const QString& newName)
{
    // The row is found by its number alone; oldName goes only into the announcement.
    if (!m_database.execute(m_database.statements().renameCategory(number, newName)))
        return false;
    m_database.changes().announceCategoryRenamed(number, oldName, newName);
    return true;
}

bool CategoryWrites::remove(qint64 number)
{
    if (!m_database.execute(m_database.statements().deleteCategory(number)))
        return false;
    m_database.changes().announceCategoryDeleted(number);
    return true;
}

#include "db/SchemaSteps.h"

const QList<SchemaStep>& schemaSteps()
{
    static const QList<SchemaStep> steps = {
        {1, {QStringLiteral("khxx"), QStringLiteral("lb")}},
        // The ledger, begun with one purchase for every customer already on the list.
        {2, {schemaVersionTable(), QStringLiteral("ledger_entries")}},
        // The log of reminders sent by mail, which starts empty.
        {3, {QStringLiteral("sent_reminders")}},
    };
    return steps;
}

int currentSchemaVersion() { return schemaSteps().last().version; }

QStringList tablesUpTo(int version)
{
    QStringList tables;
    for (const SchemaStep& step : schemaSteps())
        if (step.version <= version)
            tables += step.tables;
    return tables;
}

QString schemaVersionTable() { return QStringLiteral("schema_version"); }

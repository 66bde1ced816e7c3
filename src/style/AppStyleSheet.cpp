#include "style/AppStyleSheet.h"

#include <QApplication>

AppStyleSheet::~AppStyleSheet()
{
    if (qApp)
        qApp->setStyleSheet(QString());
}

void AppStyleSheet::setPart(Part part, const QString& rules)
{
    m_parts[static_cast<size_t>(part)] = rules;
    if (m_batches == 0)
        apply();
}

void AppStyleSheet::apply()
{
    const QString sheet = m_parts[0] + QLatin1Char('\n') + m_parts[1];
    // Setting the application's sheet restyles every widget there is; spare that when the
    // sheet stays the same.
    if (qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);
}

AppStyleSheet::Batch::Batch(AppStyleSheet& sheet) : m_sheet(sheet) { ++m_sheet.m_batches; }

AppStyleSheet::Batch::~Batch()
{
    if (--m_sheet.m_batches == 0)
        m_sheet.apply();
}

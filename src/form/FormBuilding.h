#pragma once

// Small helpers that let the form builders state each control in one line: kind, parent,
// name, place, size and initial text, as the window design lists them.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace form {

template <typename T> T* place(T* control, const QString& name, int x, int y, int w, int h)
{
    control->setObjectName(name);
    control->setGeometry(x, y, w, h);
    return control;
}

template <typename T> T* make(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    return place(new T(parent), name, x, y, w, h);
}

inline QWidget* hand(QWidget* control)
{
    control->setCursor(Qt::PointingHandCursor);
    return control;
}

QLabel* label(QWidget* parent, const QString& name, int x, int y, int w, int h,
              const QString& text);
QPushButton* button(QWidget* parent, const QString& name, int x, int y, int w, int h,
                    const QString& text);
QCheckBox* checkBox(QWidget* parent, const QString& name, int x, int y, int w, int h,
                    const QString& text, bool checked = false);
QGroupBox* groupBox(QWidget* parent, const QString& name, int x, int y, int w, int h,
                    const QString& title = QString());
QLineEdit* editBox(QWidget* parent, const QString& name, int x, int y, int w, int h);
QComboBox* dropDownList(QWidget* parent, const QString& name, int x, int y, int w, int h,
                        const QStringList& items, int current = -1);
QDateEdit* dateBox(QWidget* parent, const QString& name, int x, int y, int w, int h);
QFrame* frame(QWidget* parent, const QString& name, int x, int y, int w, int h);

// A picture compiled into the program.
QPixmap asset(const QString& path);

// The design lists each parent's children from the top of the stack down; widgets created
// later lie above earlier ones, so the builders create in the listed order and then restack.
void stackAsListed(QWidget* parent);

} // namespace form

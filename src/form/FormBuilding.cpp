#include "form/FormBuilding.h"

#include <QFrame>

namespace form {

namespace {

template <typename T>
T* withText(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text)
{
    auto* control = make<T>(parent, name, x, y, w, h);
    control->setText(text);
    return control;
}

} // namespace

QLabel* label(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text)
{
    return withText<QLabel>(parent, name, x, y, w, h, text);
}

QPushButton* button(QWidget* parent, const QString& name, int x, int y, int w, int h,
                    const QString& text)
{
    return withText<QPushButton>(parent, name, x, y, w, h, text);
}

QCheckBox* checkBox(QWidget* parent, const QString& name, int x, int y, int w, int h,
                    const QString& text, bool checked)
{
    auto* control = withText<QCheckBox>(parent, name, x, y, w, h, text);
    control->setChecked(checked);
    return control;
}

QGroupBox* groupBox(QWidget* parent, const QString& name, int x, int y, int w, int h,
                    const QString& title)
{
    auto* control = make<QGroupBox>(parent, name, x, y, w, h);
    control->setTitle(title);
    return control;
}

QLineEdit* editBox(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* box = make<QLineEdit>(parent, name, x, y, w, h);
    // A paste longer than the box's limit is cut after a number of UTF-16 units, which can
    // leave half of a character outside the Basic Multilingual Plane; that half could never be
    // stored as it shows, so the box keeps whole characters only.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        if (text.size() == box->maxLength() && text.back().isHighSurrogate())
            box->setText(text.chopped(1));
    });
    return box;
}

QComboBox* dropDownList(QWidget* parent, const QString& name, int x, int y, int w, int h,
                        const QStringList& items, int current)
{
    auto* control = make<QComboBox>(parent, name, x, y, w, h);
    control->setEditable(false);
    control->addItems(items);
    control->setCurrentIndex(current);
    return control;
}

QDateEdit* dateBox(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* control = make<QDateEdit>(parent, name, x, y, w, h);
    control->setCalendarPopup(true);
    control->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    control->setDate(QDate::currentDate());
    return control;
}

QFrame* frame(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* control = make<QFrame>(parent, name, x, y, w, h);
    control->setFrameShape(QFrame::StyledPanel);
    // A frame hides what lies under it, as the search panel over the grid must.
    control->setAutoFillBackground(true);
    return control;
}

QPixmap asset(const QString& path) { return QPixmap(QStringLiteral(":/") + path); }

void stackAsListed(QWidget* parent)
{
    const QList<QWidget*> children =
        parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->raise();
}

} // namespace form

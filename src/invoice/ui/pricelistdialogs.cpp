/*
 * Builds two modal dialogs from Qt layouts, each run with exec and closed by the OK and Cancel box
 * made in okAndCancel. askNote shows a note in a plain text editor and returns the edited text,
 * while askRegulatedArea lists every area of Invoice::areas in a combo box and returns the chosen
 * one. Both return nullopt when the dialog is rejected, whether by Cancel, Escape or closing the
 * window.
 */
#include "invoice/ui/pricelistdialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The longest note the dialog wraps to its width.
constexpr qsizetype longestWrapped = 20'000;

// "ОК" and "Отказ" under the dialog, accepting and rejecting it.
QDialogButtonBox *okAndCancel(QDialog &dialog)
{
    // The box is parented to the dialog, so it is freed with it; the button texts are set here
    // rather than left to Qt's defaults.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отказ"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

std::optional<QString> askNote(QWidget *parent, const QString &note)
{
    // The dialog lives on the stack, and the widgets parented to it are freed with it when the
    // function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Belezhka"));
    dialog.setWindowTitle(QStringLiteral("Бележка"));
    auto *text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("txtBelezhka"));
    text->setAccessibleName(QStringLiteral("Бележка"));
    // Wrapping lays a line out whole, which takes seconds for a note of a megabyte.
    if (note.size() > longestWrapped)
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(note);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text, 1);
    layout->addWidget(okAndCancel(dialog));
    dialog.resize(560, 320);
    text->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read before the dialog, and the editor it owns, goes out of scope.
    return text->toPlainText();
}

std::optional<Invoice::Area> askRegulatedArea(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Rayon"));
    dialog.setWindowTitle(QStringLiteral("Район на разпределение"));
    auto *label = new QLabel(QStringLiteral("Цените за мрежата зависят от района на разпределение. Изберете района "
                                            "на дома: ще бъдат добавени регулираните цени без ДДС на периодите, "
                                            "които ги няма в списъка."),
                             &dialog);
    label->setWordWrap(true);
    auto *list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("cboRayon"));
    list->setAccessibleName(QStringLiteral("Район на разпределение"));
    // Each item carries its area's enum value as int data, which the cast at the end turns back
    // into an Area; the first item stays current until the user picks another.
    for (const Invoice::Area area : Invoice::areas)
        list->addItem(Invoice::areaName(area), int(area));
    label->setBuddy(list);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addStretch(1);
    layout->addWidget(okAndCancel(dialog));
    // Wide enough for the longest area's name and the sentence above it in few lines.
    dialog.setMinimumWidth(460);
    list->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // currentData is the int stored with the selected item when the list was filled.
    return static_cast<Invoice::Area>(list->currentData().toInt());
}

/*
 * Builds the pieces shared by the fixed-layout windows: placed labels, colours, the narrow font,
 * row tables, window flags, resource pictures and dialogs. Every message box goes through run,
 * which hands the box to an installed MessagePresenter or else runs it modally, so a test can
 * answer it. resourcePpm parses binary PPM by itself and fills an RGB32 image directly.
 */
#include "widgets/form.h"

#include "widgets/themecolours.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QDialog>

#include <utility>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>

namespace Form {

QLabel *label(QWidget *parent, const QString &name, const QString &caption, QRect geometry, QColor colour)
{
    auto *label = place(new QLabel(caption, parent), name, geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The default, an invalid colour, keeps the theme's own text colour.
    if (colour.isValid())
        setTextColour(label, colour);
    return label;
}

QList<QLabel *> labels(QWidget *parent, std::initializer_list<Caption> captions)
{
    QList<QLabel *> made;
    made.reserve(qsizetype(captions.size()));
    for (const Caption &caption : captions)
        made << label(parent, QString::fromLatin1(caption.name), caption.text, caption.geometry, caption.colour);
    return made;
}

void setTextColour(QWidget *widget, QColor colour)
{
    ThemeColours::setTextColour(widget, colour);
}

void setBackground(QLineEdit *edit, QColor colour)
{
    ThemeColours::setFixedBackground(edit, colour);
}

QFont dialogFont()
{
    QFont font;
    // Tries narrow families in turn and ends with the default font's own family when none of them
    // is installed.
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("Arial Narrow"), font.family()});
    // A pixel size rather than a point size, so the text is measured in the same pixels as the
    // layout.
    font.setPixelSize(11);
    return font;
}

void setUpRowTable(QTableView *table, int rowPadding)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setTabKeyNavigation(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font's height plus rowPadding, for example 13 + 4 = 17 pixels. The height
    // is fixed so that rows are never measured against their contents.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + rowPadding);
}

QString chooseSaveFile(QWidget *parent, const QString &name, const QString &caption, const QString &fileName,
                       const QString &filter, const QString &suffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to home when the documents location is unknown or is not an existing folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(parent, caption, QDir(folder).filePath(fileName), filter);
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QPixmap resourcePicture(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    // With auto-detection off, the reader uses only the given format, so a file in another format
    // fails to load instead of being guessed.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

QPixmap resourcePpm(const QString &path)
{
    QFile file(path);
    // A missing or unreadable resource gives a null pixmap.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A resource stored uncompressed is mapped where it lies; anything else is read.
    QByteArray read;
    // map gives null when the file cannot be mapped, for instance a compressed resource. The bytes
    // are then read into read, which lives until the function returns.
    const uchar *bytes = file.map(0, file.size());
    qsizetype size = file.size();
    if (!bytes) {
        read = file.readAll();
        bytes = reinterpret_cast<const uchar *>(read.constData());
        size = read.size();
    }
    // The header: "P6", then width, height and the largest value, each after white space;
    // one white space character ends it.
    const auto isSpace = [](uchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    const auto isDigit = [](uchar c) { return c >= '0' && c <= '9'; };
    // Numbers are read from just after the two magic bytes; those bytes are checked before the
    // first number is read.
    qsizetype at = 2;
    const auto number = [&]() -> int {
        while (at < size && isSpace(bytes[at]))
            ++at;
        int value = 0;
        const qsizetype start = at;
        // Takes at most six digits. A seventh digit makes the number -1, so a value stays below a
        // million and cannot overflow int.
        while (at < size && isDigit(bytes[at]) && at - start < 6)
            value = value * 10 + (bytes[at++] - '0');
        const bool tooLong = at < size && isDigit(bytes[at]);
        // Gives -1 when no digit was found or the number ran too long. For example, " 640" gives
        // 640 and leaves at on the byte after the 0.
        return at > start && !tooLong ? value : -1;
    };
    if (size < 2 || bytes[0] != 'P' || bytes[1] != '6')
        return {};
    const int width = number();
    const int height = number();
    const int largest = number();
    // Only 8-bit samples with a maximum of 255 are accepted, and a white-space byte must follow
    // the maximum.
    if (width <= 0 || height <= 0 || largest != 255 || at >= size || !isSpace(bytes[at]))
        return {};
    ++at;
    // Each pixel needs three bytes, so a 2×2 image needs 12 bytes after the header; any bytes
    // beyond that are ignored.
    if (size - at < qsizetype(width) * 3 * height)
        return {};
    // Straight into the screen's own format, so that the pixmap takes the pixels as they are.
    QImage image(width, height, QImage::Format_RGB32);
    const uchar *from = bytes + at;
    for (int y = 0; y < height; ++y) {
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The three bytes of a pixel are red, green and blue in that order; qRgb sets the alpha to
        // 255.
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = qRgb(from[0], from[1], from[2]);
    }
    return QPixmap::fromImage(std::move(image));
}

QIcon programIcon()
{
    return QIcon(resourcePicture(QStringLiteral(":/lightning.png")));
}

void setUpWindow(QWidget *window, const QString &name, const QString &caption, bool minimiseBox)
{
    window->setFont(dialogFont());
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowIcon(programIcon());
    // With CustomizeWindowHint, only the listed hints show, so there is no maximise button.
    // Minimise is added only when asked for.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimiseBox)
        flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
}

namespace {

MessagePresenter *&installedPresenter()
{
    // One presenter for the whole program; nothing here deletes it.
    static MessagePresenter *installed = nullptr;
    return installed;
}

void run(QMessageBox &box, QWidget *parent)
{
    box.setWindowIcon(parent ? parent->windowIcon() : programIcon());
    if (MessagePresenter *answering = installedPresenter())
        answering->present(box);
    else
        box.exec();
}

} // namespace

MessagePresenter *setMessagePresenter(MessagePresenter *presenter)
{
    // Returns the previous presenter so that the caller can put it back.
    return std::exchange(installedPresenter(), presenter);
}

void showMessage(QWidget *parent, const QString &title, const QString &text, Icon icon)
{
    // Icon::None gives a box without an icon.
    const QMessageBox::Icon boxIcon = icon == Icon::Information ? QMessageBox::Information
                                      : icon == Icon::Error     ? QMessageBox::Critical
                                                                : QMessageBox::NoIcon;
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parent);
    // Button texts are set here so that they do not follow the system language.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    run(box, parent);
}

bool askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Не"));
    box.setDefaultButton(QMessageBox::Yes);
    run(box, parent);
    // Anything but a click on Yes returns false, including a presenter that clicks nothing.
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

void setTabOrder(QWidget *form, std::initializer_list<const char *> names)
{
    QWidget *previous = nullptr;
    for (const char *name : names) {
        auto *widget = form->findChild<QWidget *>(QString::fromLatin1(name));
        // In a build without asserts, a missing name leaves previous null, so the next widget
        // found is not chained after anything.
        Q_ASSERT(widget);
        if (previous && widget)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void showLines(QWidget *parent, const QString &title, const QString &note, const QString &lines)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Nerazpoznati"));
    dialog.setWindowTitle(title);
    auto *text = new QLabel(note, &dialog);
    text->setWordWrap(true);
    auto *list = new QPlainTextEdit(&dialog);
    list->setObjectName(QStringLiteral("txtNerazpoznati"));
    list->setAccessibleName(title);
    list->setReadOnly(true);
    list->setUndoRedoEnabled(false);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setPlainText(lines);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    // The list takes all extra height when the dialog is resized.
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    dialog.resize(640, 420);
    // Focus starts on OK, so Enter closes the dialog at once.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    dialog.exec();
}

} // namespace Form

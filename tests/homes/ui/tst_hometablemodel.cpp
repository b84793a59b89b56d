/*
 * Tests HomeTableModel on its own, without a view or window. Each test writes a list file into a
 * fresh temporary folder and builds the model over it with a current home name. It then attaches a
 * fatal QAbstractItemModelTester before calling load, so the first fill is checked too. The tests
 * check cell texts, editability, the font and tooltip roles, and exactly which dataChanged signals
 * edits and current-home changes send.
 */
#include "homes/ui/hometablemodel.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// The homes being edited as a table, watched by QAbstractItemModelTester while the list is
// read, edited, homes are added and removed, the current home moves, and the list is emptied.

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The first home is in "." with every field filled. The other two have only name and folder, so
// their remaining cells read empty.
const QByteArray threeHomes
    = utf8(QStringLiteral("Основен обект;.;32Z1;3000123456;София, ул. Шипка 6\r\nВила;Обекти/Вила\r\nДом;Обекти/Дом\r\n"));

} // namespace

class HomeTableModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filledEditedAndEmptied();
    void showsEachFieldInItsColumn();
    void onlyTheFolderIsNotEdited();
    void theCurrentHomeIsBold_data();
    void theCurrentHomeIsBold();
    void aNewHomesFolderFollowsItsNameInTheTable();
    void removingARowAboveKeepsTheCurrentHomeBold();
    void theFolderSaysWhatStandsInTheWay_data();
    void theFolderSaysWhatStandsInTheWay();

private:
    QString listPath() const { return Homes::HomeListDocument::fileIn(m_dir->path()); }
    void open(const QByteArray &file, const QString &current);
    QString text(int row, int column) const { return m_model->index(row, column).data().toString(); }
    bool bold(int row) const
    {
        return m_model->index(row, HomeTableModel::Name).data(Qt::FontRole).value<QFont>().bold();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HomeTableModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void HomeTableModelTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void HomeTableModelTest::cleanup()
{
    // The tester goes first so that it never watches a destroyed model.
    m_tester.reset();
    m_model.reset();
    m_dir.reset();
}

void HomeTableModelTest::open(const QByteArray &file, const QString &current)
{
    // The file must exist before the model is built. The tester is attached before load so that it
    // sees the rows being inserted.
    writeAll(listPath(), file);
    m_model = std::make_unique<HomeTableModel>(m_dir->path(), current);
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_model->load();
}

void HomeTableModelTest::filledEditedAndEmptied()
{
    open(threeHomes, QStringLiteral("Вила"));
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->columnCount(), 5);

    QVERIFY(m_model->setData(m_model->index(2, HomeTableModel::Address), QStringLiteral("с. Баня")));
    QVERIFY(m_model->setData(m_model->index(1, HomeTableModel::Name), QStringLiteral("Къща")));
    // addHome returns the new row's index, here 3 after three homes.
    QCOMPARE(m_model->addHome(), 3);
    QVERIFY(m_model->setData(m_model->index(3, HomeTableModel::Name), QStringLiteral("Град")));
    m_model->setCurrentHome(QStringLiteral("Дом"));
    // The current home moves to "Дом" first, then row 1 goes. The rows become Основен обект, Дом,
    // Град, so row 2 is "Град".
    m_model->removeHome(1);
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(text(2, HomeTableModel::Name), QStringLiteral("Град"));
    QVERIFY(m_model->homes().isModified());

    // Stored and shown again, then read back from a file that can no longer be read.
    QVERIFY(m_model->document().store(m_model->homes().toStore().homes).ok);
    m_model->reset();
    QCOMPARE(m_model->rowCount(), 3);
    QVERIFY(!m_model->homes().isModified());
    // A folder in place of the list file makes load fail, and it leaves no rows.
    QVERIFY(QFile::remove(listPath()));
    QVERIFY(QDir().mkdir(listPath()));
    m_model->load();
    QCOMPARE(m_model->rowCount(), 0);
}

void HomeTableModelTest::showsEachFieldInItsColumn()
{
    open(threeHomes, QStringLiteral("Вила"));
    QStringList headers;
    for (int column = 0; column < m_model->columnCount(); ++column)
        headers << m_model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{QStringLiteral("Име"), QStringLiteral("ИТН"), QStringLiteral("Клиентски номер"),
                                   QStringLiteral("Адрес"), QStringLiteral("Папка")}));
    QStringList first;
    for (int column = 0; column < m_model->columnCount(); ++column)
        first << text(0, column);
    QCOMPARE(first, (QStringList{QStringLiteral("Основен обект"), QStringLiteral("32Z1"), QStringLiteral("3000123456"),
                                 QStringLiteral("София, ул. Шипка 6"), QStringLiteral("(папката с данните)")}));
    QCOMPARE(text(1, HomeTableModel::Folder), QStringLiteral("Обекти/Вила"));
    QCOMPARE(text(1, HomeTableModel::MeteringPoint), QString());
}

void HomeTableModelTest::onlyTheFolderIsNotEdited()
{
    open(threeHomes, QStringLiteral("Вила"));
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    for (int column = 0; column < HomeTableModel::ColumnCount; ++column) {
        const QModelIndex cell = m_model->index(1, column);
        const bool editable = column != HomeTableModel::Folder;
        QCOMPARE(bool(m_model->flags(cell) & Qt::ItemIsEditable), editable);
        // setData returns false for the Folder cell and leaves its text. Every other cell accepts
        // the text.
        QCOMPARE(m_model->setData(cell, QStringLiteral("Обекти/Друга")), editable);
        QCOMPARE(text(1, column), editable ? QStringLiteral("Обекти/Друга") : QStringLiteral("Обекти/Вила"));
    }
    // One dataChanged per accepted edit, 4 for the five columns.
    QCOMPARE(changed.size(), HomeTableModel::ColumnCount - 1);
    // The same text again changes nothing.
    QVERIFY(m_model->setData(m_model->index(1, HomeTableModel::Address), QStringLiteral("Обекти/Друга")));
    QCOMPARE(changed.size(), HomeTableModel::ColumnCount - 1);
}

void HomeTableModelTest::theCurrentHomeIsBold_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("boldBefore");
    QTest::addColumn<int>("boldAfter");
    // The current home "вила" matches row 1 without regard to case, and choosing "Дом" moves the
    // mark to row 2.
    QTest::newRow("another home") << QStringLiteral("вила") << QStringLiteral("Дом") << 1 << 2;
    // Choosing the current home again, in another case, changes no row.
    QTest::newRow("the same home") << QStringLiteral("Вила") << QStringLiteral("ВИЛА") << 1 << 1;
    // A current name that is in no row marks none (-1). Choosing "Основен обект" then marks row 0.
    QTest::newRow("from none") << QStringLiteral("Няма го") << QStringLiteral("Основен обект") << -1 << 0;
}

void HomeTableModelTest::theCurrentHomeIsBold()
{
    QFETCH(QString, current);
    QFETCH(QString, chosen);
    QFETCH(int, boldBefore);
    QFETCH(int, boldAfter);
    open(threeHomes, current);
    for (int row = 0; row < m_model->rowCount(); ++row)
        QCOMPARE(bold(row), row == boldBefore);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->choose(chosen));
    for (int row = 0; row < m_model->rowCount(); ++row)
        QCOMPARE(bold(row), row == boldAfter);
    // The rows whose font changed are told so, and no other.
    QList<int> told;
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        // Each signal names only the FontRole, and its top-left row is the row that changed.
        QCOMPARE(signal.at(2).value<QList<int>>(), QList<int>{Qt::FontRole});
        told << signal.at(0).toModelIndex().row();
    }
    std::sort(told.begin(), told.end());
    QList<int> expected;
    // The rows expected are the old and the new bold row when they differ. A -1 is left out, so
    // "from none" expects only row 0.
    if (boldBefore != boldAfter) {
        for (const int row : {boldBefore, boldAfter}) {
            if (row >= 0)
                expected << row;
        }
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(told, expected);
}

void HomeTableModelTest::aNewHomesFolderFollowsItsNameInTheTable()
{
    open(threeHomes, QStringLiteral("Вила"));
    const int row = m_model->addHome();
    QCOMPARE(text(row, HomeTableModel::Name), QStringLiteral("Нов обект"));
    QCOMPARE(text(row, HomeTableModel::Folder), QStringLiteral("Обекти/Нов обект"));
    QVERIFY(!bold(row));
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setData(m_model->index(row, HomeTableModel::Name), QStringLiteral("Град")));
    QCOMPARE(text(row, HomeTableModel::Folder), QStringLiteral("Обекти/Град"));
    // The rename sends one dataChanged whose bottom-right is the Folder cell, so the folder is
    // covered by the same signal as the name.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(1).toModelIndex().column(), int(HomeTableModel::Folder));
    // Nothing is looked up on disk for it yet: no tip.
    QVERIFY(!m_model->index(row, HomeTableModel::Folder).data(Qt::ToolTipRole).isValid());
}

void HomeTableModelTest::removingARowAboveKeepsTheCurrentHomeBold()
{
    open(threeHomes, QStringLiteral("Дом"));
    QVERIFY(bold(2));
    // The current home moves from row 2 to row 1, and the bold mark and current() follow it.
    m_model->removeHome(1);
    QCOMPARE(m_model->rowCount(), 2);
    QVERIFY(bold(1) && !bold(0));
    QCOMPARE(m_model->homes().current(), QStringLiteral("Дом"));
}

void HomeTableModelTest::theFolderSaysWhatStandsInTheWay_data()
{
    // When false, nothing is made and the folder is only missing.
    QTest::addColumn<bool>("fileInItsPlace"); // else the folder is not made yet
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("aProblem"); // said in the status line too
    QTest::newRow("not made yet") << false
                                  << QStringLiteral("„Вила“: папката %1 още я няма; ще бъде създадена при първото "
                                                    "записване в нея.")
                                  << false;
    QTest::newRow("a file in its place")
        << true
        << QStringLiteral("„Вила“: на мястото на папката %1 има нещо, което не е папка; сметките и цените на обекта "
                          "не могат да бъдат записани.")
        << true;
}

void HomeTableModelTest::theFolderSaysWhatStandsInTheWay()
{
    QFETCH(bool, fileInItsPlace);
    QFETCH(QString, tip);
    QFETCH(bool, aProblem);
    if (fileInItsPlace) {
        // "Обекти" is made first so the plain file can stand at "Обекти/Вила".
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Обекти")));
        writeAll(m_dir->filePath(QStringLiteral("Обекти/Вила")), "not a folder\r\n");
    }
    open(threeHomes, QStringLiteral("Основен обект"));
    // Said under the name it was read with, after a rename too.
    QVERIFY(m_model->setData(m_model->index(1, HomeTableModel::Name), QStringLiteral("Къща")));
    const QString said = tip.arg(QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("Обекти/Вила"))));
    QCOMPARE(m_model->index(1, HomeTableModel::Folder).data(Qt::ToolTipRole).toString(), said);
    // folderProblem returns the sentence only when it is a problem. A folder not yet made gives an
    // empty string.
    QCOMPARE(m_model->folderProblem(1), aProblem ? said : QString());
    // The tooltip belongs to the Folder cell alone. Name has none.
    QVERIFY(!m_model->index(1, HomeTableModel::Name).data(Qt::ToolTipRole).isValid());
}

QTEST_MAIN(HomeTableModelTest)
#include "tst_hometablemodel.moc"

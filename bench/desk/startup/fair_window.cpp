// The fair floor of the start-up benchmark: a plain Qt Widgets program that shows what the desk
// program shows when it starts, without any of its own code. It opens the same frameless window
// as large as the screen, titled like the desk window, reads the default desk's picture, slot
// positions, targets and captions from the desk table with SQLite, finds each target's theme icon
// by its MIME type (by content, as the desk does), and draws the JPEG stretched over the window
// and the 48 icons with their captions under them.
//   fair_window DATA_FOLDER      (the folder of dbdetails.db)
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <sqlite3.h>

#include <vector>

namespace {

struct Slot {
    QPoint position;
    QPixmap icon;
    QString caption;
};

QString columnName(const char *family, int slot)
{
    return slot == 1 ? QString::fromLatin1(family) : QString::fromLatin1(family) + QString::number(slot);
}

// The start desk's ("online", as the benchmark seeds it) picture and its shown slots, from the desk table.
QString readDesk(const QString &dataFolder, std::vector<Slot> &slots)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFileInfo(dataFolder + QStringLiteral("/dbdetails.db")).absoluteFilePath().toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    QStringList columns{QStringLiteral("image")};
    for (int slot = 1; slot <= 48; ++slot)
        columns << columnName("visible", slot) << columnName("path", slot) << columnName("left", slot)
                << columnName("top", slot) << columnName("labelcapt", slot);
    const QByteArray sql = (QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                            QStringLiteral(" FROM dbdetails WHERE desktop = 'online'"))
                               .toUtf8();
    sqlite3_stmt *statement = nullptr;
    QString picture;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [&](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        };
        picture = text(0);
        const QMimeDatabase mimeTypes;
        for (int slot = 0; slot < 48; ++slot) {
            const int first = 1 + slot * 5;
            if (text(first) != QLatin1String("true"))
                continue;
            const QMimeType type = mimeTypes.mimeTypeForFile(text(first + 1), QMimeDatabase::MatchContent);
            QIcon icon = QIcon::fromTheme(type.iconName());
            if (icon.isNull())
                icon = QIcon::fromTheme(type.genericIconName());
            slots.push_back({QPoint(sqlite3_column_int(statement, first + 2), sqlite3_column_int(statement, first + 3)),
                             icon.pixmap(32, 32), text(first + 4)});
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return picture;
}

class DeskWindow : public QWidget {
public:
    DeskWindow(QImage picture, std::vector<Slot> slots) : m_picture(std::move(picture)), m_slots(std::move(slots))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_picture.isNull())
            painter.fillRect(rect(), Qt::darkCyan);
        else
            painter.drawImage(rect(), m_picture);
        painter.setPen(Qt::white);
        for (const Slot &slot : m_slots) {
            painter.drawPixmap(slot.position, slot.icon);
            painter.drawText(QRect(slot.position.x() - 24, slot.position.y() + 36, 80, 40),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, slot.caption);
        }
    }

private:
    QImage m_picture;
    std::vector<Slot> m_slots;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The theme the desk program takes where the platform names none.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        for (const QString &folder : QIcon::themeSearchPaths() + QStringList{QStringLiteral("/usr/share/icons")}) {
            if (QFileInfo::exists(folder + QStringLiteral("/Adwaita/index.theme"))) {
                QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << folder);
                QIcon::setThemeName(QStringLiteral("Adwaita"));
                break;
            }
        }
    }
    std::vector<Slot> slots;
    const QString picture = readDesk(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data"), slots);
    DeskWindow window(QImage(picture), std::move(slots));
    window.setWindowTitle(QStringLiteral("Tavrin Desktop"));
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(window.screen()->geometry()); // full screen also where no window manager maximises
    window.showMaximized();
    return QApplication::exec();
}

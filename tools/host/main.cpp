// compragado-host: the stand-in for the ERP's desktop program. It opens the database as a user
// whose name and password come from a cluster's credentials or a settings file (never from the
// code), prepares the session, loads the purchasing plug-in and offers its window.
//
//   compragado-host --cluster DIR --database NAME [--user buyer|approver|owner]
//   compragado-host --settings FILE                 ([database] host, port, name, user, password)
//   options: --company N  --language N  --library PATH  --modal | --modeless
//            --smoke   runs load, DBSync, the window (modeless and modal), LibExit and unload twice,
//                      prints what it saw and exits (for tests; use with QT_QPA_PLATFORM=offscreen)
#include "tools/host/ErpHost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Looks beside the executable, then two folders up: for a program in /b/tools/host the second
// candidate is /b/libcompragado.so. When neither exists, the first path is returned all the same,
// so that load() reports the failure.
QString defaultLibrary()
{
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {dir.filePath(QStringLiteral("libcompragado.so")),
                                     dir.filePath(QStringLiteral("../../libcompragado.so"))})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    return dir.filePath(QStringLiteral("libcompragado.so"));
}

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A count always yields a row, so -1 means that the query itself failed, while 0 means that no
// such row is left. In LIKE the asterisks are ordinary characters and only the percent sign is a
// wildcard.
int countRows(ErpHost& host)
{
    QSqlQuery q(host.connection());
    q.exec(QStringLiteral("SELECT count(*) FROM torva.torva_session WHERE name LIKE '*BDE*%'"));
    return q.next() ? q.value(0).toInt() : -1;
}

QWidget* findWindow(const QString& name)
{
    // Hidden windows are in this list too, so the caller must still ask whether the one found is
    // visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// The host shows no window of its own in a scripted run: every window left belongs to the library.
int countLibraryWindows()
{
    return static_cast<int>(QApplication::topLevelWidgets().size());
}

// The whole life of the plug-in, twice, reporting what the host can see of it.
int smoke(ErpHost& host)
{
    // The second round shows whether the library can be loaded and used again after an unload in
    // the same process. The database connection stays open across both rounds.
    for (int round = 1; round <= 2; ++round) {
        host.writeSessionParameters();
        host.load();
        host.dbSync();
        // Counted after DBSync, so the figure tells how many of the rows just written it left in
        // the table.
        out() << "round " << round << ": session rows left " << countRows(host) << Qt::endl;
        host.openPurchaseOrders(false);
        QWidget* window = findWindow(QStringLiteral("F_OrdemCompra"));
        out() << "round " << round << ": modeless window " << (window && window->isVisible() ? "shown" : "missing")
              << ", title " << (window ? window->windowTitle() : QString()) << Qt::endl;
        bool closed = false;
        // A modal window holds up the call that opens it, so its closing is queued beforehand and
        // runs inside the modal event loop. Whatever modal window is active gets closed, so that
        // an unexpected one does not block the run, but only F_OrdemCompra counts as shown.
        QTimer::singleShot(0, [&closed] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                closed = modal->objectName() == QLatin1String("F_OrdemCompra");
                modal->close();
            }
        });
        host.openPurchaseOrders(true);
        out() << "round " << round << ": modal window " << (closed ? "shown and closed" : "not shown") << Qt::endl;
        host.unload();
        // Counted after the unload, and hidden windows count as well, so a window merely hidden by
        // the library would show up here.
        out() << "round " << round << ": library windows left " << countLibraryWindows() << Qt::endl;
    }
    // Reaching this point means only that nothing threw. A missing window changes the printed
    // lines, not the exit code, so a test has to read the output.
    out() << "ok" << Qt::endl;
    return 0;
}

} // namespace

// Exits with 2 when the settings are incomplete and with 1 when connecting or loading fails;
// otherwise the result is that of the scripted run or of the event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("compragado-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in ERP host of the cattle-purchasing plug-in"));
    parser.addHelpOption();
    const QCommandLineOption cluster(QStringLiteral("cluster"), QStringLiteral("Cluster folder with credentials.ini."), QStringLiteral("dir"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Cluster user: buyer, approver or owner."), QStringLiteral("role"), QStringLiteral("buyer"));
    const QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Settings file with a [database] group."), QStringLiteral("file"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name."), QStringLiteral("name"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Company code."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("Path of libcompragado.so."), QStringLiteral("path"));
    const QCommandLineOption modal(QStringLiteral("modal"), QStringLiteral("Open the purchase orders modally at once."));
    const QCommandLineOption modeless(QStringLiteral("modeless"), QStringLiteral("Open the purchase orders at once."));
    const QCommandLineOption smokeRun(QStringLiteral("smoke"), QStringLiteral("Scripted run for tests."));
    parser.addOptions({cluster, user, settings, database, company, language, library, modal, modeless, smokeRun});
    // Handles --help and unknown options by itself and ends the program there.
    parser.process(app);

    HostSettings s;
    QString error;
    if (parser.isSet(cluster))
        error = s.readCluster(parser.value(cluster), parser.value(user));
    // Read after the cluster, so the file's entries replace the cluster's one by one. The
    // --database option comes last and wins: with name=a in the file and --database b, the host
    // opens b.
    if (error.isEmpty() && parser.isSet(settings))
        error = s.readSettingsFile(parser.value(settings));
    if (parser.isSet(database))
        s.database = parser.value(database);
    // An earlier error is kept, since it names the cause more exactly than this general hint.
    if (error.isEmpty() && (s.database.isEmpty() || s.user.isEmpty()))
        error = QStringLiteral("give --cluster DIR --database NAME, or --settings FILE");
    if (!error.isEmpty()) {
        std::fprintf(stderr, "compragado-host: %s\n", qPrintable(error));
        return 2;
    }
    // Company and language come from the options alone, with 1 as the default of both; neither
    // file reader sets them.
    s.company = parser.value(company).toInt();
    s.language = parser.value(language).toInt();
    s.library = parser.isSet(library) ? parser.value(library) : defaultLibrary();

    // Declared after the application and before the window, so on return the window goes first,
    // then the host with its library and connection, and the QApplication last.
    ErpHost host(s);
    try {
        host.connect();
        // The scripted run writes the parameters and loads the library itself in each round, so it
        // branches off as soon as the connection stands.
        if (parser.isSet(smokeRun))
            return smoke(host);
        host.writeSessionParameters();
        host.load();
        host.dbSync();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compragado-host: %s\n", e.what());
        // Nobody would answer a message box in a scripted run, so it ends with the text on stderr
        // alone.
        if (parser.isSet(smokeRun))
            return 1;
        QMessageBox::critical(nullptr, QStringLiteral("ERP"), QString::fromUtf8(e.what()));
        return 1;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("ERP — %1@%2").arg(s.user, s.database));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Compras de matéria-prima"), &window));
    auto* buttons = new QHBoxLayout;
    auto* openModal = new QPushButton(QStringLiteral("Ordens de compra"), &window);
    auto* openModeless = new QPushButton(QStringLiteral("Ordens de compra (não modal)"), &window);
    auto* quit = new QPushButton(QStringLiteral("Sair"), &window);
    buttons->addWidget(openModal);
    buttons->addWidget(openModeless);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    // Qt does not support exceptions passing through its event loop, so they are caught here and
    // shown. The lambda holds references to host and window, which both live until after
    // app.exec() returns; the copies made for the buttons and the timer rely on that.
    auto open = [&host, &window](bool isModal) {
        try {
            host.openPurchaseOrders(isModal);
        } catch (const std::exception& e) {
            QMessageBox::critical(&window, QStringLiteral("ERP"), QString::fromUtf8(e.what()));
        }
    };
    QObject::connect(openModal, &QPushButton::clicked, &window, [open] { open(true); });
    QObject::connect(openModeless, &QPushButton::clicked, &window, [open] { open(false); });
    QObject::connect(quit, &QPushButton::clicked, &app, &QApplication::quit);
    // Unloads while the application object still exists, however the program is ended, be it by
    // the button or by closing the last window. The host's destructor then finds no library and
    // only removes the connection.
    QObject::connect(&app, &QApplication::aboutToQuit, &window, [&host] { host.unload(); });
    window.show();
    // The zero timer fires once app.exec() runs, so the purchase orders open from a running event
    // loop with the main window already shown. When both options are given, --modal wins, because
    // only that one is read for the flag.
    if (parser.isSet(modal) || parser.isSet(modeless))
        QTimer::singleShot(0, &window, [open, isModal = parser.isSet(modal)] { open(isModal); });
    return app.exec();
}

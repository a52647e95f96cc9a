// A long randomised session of real clicks, keys, menus, drags and title-bar closes over every
// window of the real assistant, with a fixed seed. After every action the assistant's event loop
// must answer a heartbeat (no hang), no window may be on screen twice, no failure may be reported, and
// the program may end only when its last window has left the screen, with status 0. The questions
// a Save in the Defaults Changer asks (a line width that is no number, say) are answered at random.
#include "x_session.h"

#include <QElapsedTimer>
#include <QMenuBar>
#include <QTest>

#include <map>
#include <random>

namespace {

struct WindowKind {
    int layoutHeight; // the layout's height below a menu bar; 0 where there is none
    QList<QRect> controls; // in the layout, in pixels
    QList<QRect> scrollBars;
    QStringList menus;
};

// The assistant's windows by their titles, from the windows' table.
std::map<QString, WindowKind> windowKinds()
{
    std::map<QString, WindowKind> kinds;
    for (const layouts::Window& window : layouts::windows()) {
        WindowKind& kind = kinds[window.title];
        kind.layoutHeight = window.menus.isEmpty() ? 0 : window.client.height();
        kind.menus = window.menus;
        for (const layouts::Control& control : window.controls)
            (control.kind == layouts::Kind::Bar ? kind.scrollBars : kind.controls) << control.place;
    }
    return kinds;
}
const std::map<QString, WindowKind> kWindows = windowKinds();

const QStringList kKeys = {"Tab", "shift+Tab", "space", "Return", "Escape", "Left", "Right", "Up", "Down", "Page_Up",
    "Page_Down", "Home", "End", "a", "7", "BackSpace", "ctrl+a", "ctrl+c"};

QList<x11::ClientWindow> assistantWindows(const QList<x11::ClientWindow>& all)
{
    QList<x11::ClientWindow> mine;
    for (const x11::ClientWindow& w : all)
        if (kWindows.count(w.title) || w.title == "Quillmoor Assistant")
            mine.push_back(w);
    return mine;
}

} // namespace

class TestRandomSession : public QObject {
    Q_OBJECT

private slots:
    void randomSession();

private:
    QPoint inLayout(const x11::ClientWindow& w, const WindowKind& kind, QPoint p) const
    {
        const int top = kind.layoutHeight ? w.geometry.height() - kind.layoutHeight : 0;
        return w.geometry.topLeft() + QPoint(0, top) + p;
    }
    QPoint randomPointIn(QRect r)
    {
        return {std::uniform_int_distribution<int>(r.left() + 2, r.right() - 2)(random_),
            std::uniform_int_distribution<int>(r.top() + 2, r.bottom() - 2)(random_)};
    }
    // Activating a window waits for the window manager, so it is done only when the input goes to
    // another window than the last.
    QStringList activate(const x11::ClientWindow& w) const
    {
        if (x11::activeWindow() == w.id)
            return {};
        return {"windowactivate", "--sync", QString::number(w.id)};
    }
    QString act(const x11::ClientWindow& w);
    QList<x11::ClientWindow> settle();

    std::mt19937 random_{20261224};
    std::map<QString, int> counts_;
};

QString TestRandomSession::act(const x11::ClientWindow& w)
{
    if (w.title == titles::kReport) {
        // A Save's question: Yes, No, or Escape for No.
        const QStringList answers = {"y", "Return", "Escape"};
        x11::run(
            "xdotool", activate(w) + QStringList{"key", answers[std::uniform_int_distribution<int>(0, 2)(random_)]});
        return "answer";
    }
    const WindowKind& kind = kWindows.at(w.title);
    const auto xdotool = [&](const QStringList& commands) { x11::run("xdotool", activate(w) + commands); };
    const auto point = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    if (roll < 3) {
        x11::closeFromTitleBar(w.id);
        return "close";
    }
    if (roll < 9 && !kind.menus.isEmpty()) {
        QMenuBar bar;
        for (const QString& menu : kind.menus)
            bar.addMenu(menu);
        bar.setAttribute(Qt::WA_DontShowOnScreen);
        bar.resize(300, bar.sizeHint().height());
        bar.show();
        const int menu = std::uniform_int_distribution<int>(0, int(kind.menus.size()) - 1)(random_);
        const QPoint title = w.geometry.topLeft() + bar.actionGeometry(bar.actions()[menu]).center();
        xdotool(QStringList{"mousemove"} + point(title)
            + QStringList{"click", "--delay", "1", "1", "key", "--delay", "20", "Down", "Return"});
        return "menu";
    }
    if (roll < 16 && !kind.scrollBars.isEmpty()) {
        const QRect bar
            = kind.scrollBars[std::uniform_int_distribution<int>(0, int(kind.scrollBars.size()) - 1)(random_)];
        const QPoint from = inLayout(w, kind, randomPointIn(bar));
        const QPoint to = inLayout(w, kind, randomPointIn(bar));
        xdotool(QStringList{"mousemove"} + point(from) + QStringList{"mousedown", "1", "mousemove"} + point(to)
            + QStringList{"mouseup", "1"});
        return "drag";
    }
    if (roll < 60) {
        QList<QRect> targets = kind.controls + kind.scrollBars + kind.scrollBars;
        const QRect control = targets[std::uniform_int_distribution<int>(0, int(targets.size()) - 1)(random_)];
        xdotool(QStringList{"mousemove"} + point(inLayout(w, kind, randomPointIn(control)))
            + QStringList{"click", "--delay", "1", "1"});
        return "click";
    }
    xdotool({"key", kKeys[std::uniform_int_distribution<int>(0, int(kKeys.size()) - 1)(random_)]});
    return "key";
}

// The assistant's windows once it has handled everything sent so far: the heartbeat goes through
// its event loop after the input, so what that input shows or hides has reached the X server.
QList<x11::ClientWindow> TestRandomSession::settle()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QList<x11::ClientWindow> before = assistantWindows(x11::visibleClients());
        if (before.isEmpty())
            return before;
        if (x11::answersOnItsEventLoop(before.first().id, 5000))
            return assistantWindows(x11::visibleClients());
        ++counts_["heartbeats lost to a closing window"];
    }
    return {{0, "no answer", {}}};
}

void TestRandomSession::randomSession()
{
    const int actions = qEnvironmentVariableIntValue("QUILLMOOR_RANDOM_ACTIONS") > 0
        ? qEnvironmentVariableIntValue("QUILLMOOR_RANDOM_ACTIONS")
        : 3000;
    const qint64 timeLimitMs = 240'000;
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    int runs = 0;
    while (done < actions && clock.elapsed() < timeLimitMs) {
        AssistantRun run;
        QVERIFY2(run.start(), "the main window did not appear");
        ++runs;
        QList<x11::ClientWindow> shown = settle();
        while (done < actions && clock.elapsed() < timeLimitMs) {
            QVERIFY2(!shown.isEmpty() && shown.first().id != 0, "the assistant did not answer its heartbeat: hung");
            QStringList titles;
            // A failure report says so on standard error before its box shows; a Save's question
            // does not (nor could a Save fail here: its folder is writable).
            QVERIFY2(!run.standardError().contains("Failure"), run.standardError().constData());
            for (const x11::ClientWindow& w : shown) {
                QVERIFY2(!titles.contains(w.title), qPrintable("shown twice: " + w.title));
                titles << w.title;
            }
            // Mostly the active window, as a person works in one window for a while; a question
            // first, as it holds every other window.
            x11::ClientWindow target = shown[std::uniform_int_distribution<int>(0, int(shown.size()) - 1)(random_)];
            const quint64 active = x11::activeWindow();
            for (const x11::ClientWindow& w : shown)
                if (w.id == active && std::uniform_int_distribution<int>(0, 99)(random_) < 70)
                    target = w;
            for (const x11::ClientWindow& w : shown)
                if (w.title == titles::kReport)
                    target = w;
            ++counts_[act(target)];
            ++done;
            const int before = int(shown.size());
            shown = settle();
            if (shown.isEmpty()) {
                // The last window has gone: the program ends, with status 0, and only then.
                QVERIFY2(before == 1, qPrintable(QString("ended with %1 windows on screen").arg(before)));
                QCOMPARE(run.waitForExit(5000), 0);
                break;
            }
            QVERIFY2(run.isRunning(), qPrintable(QString("ended with %1 windows on screen").arg(shown.size())));
        }
    }
    QString summary;
    for (const auto& [what, count] : counts_)
        summary += QString(" %1 %2,").arg(count).arg(what);
    qInfo("random session: seed 20261224, %d actions (%s) over %d runs of the assistant in %.1f s", done,
        qPrintable(summary.chopped(1).trimmed()), runs, clock.elapsed() / 1000.0);
    QVERIFY2(done >= qMin(actions, 1000), "too few actions in the time allowed");
}

QTEST_MAIN(TestRandomSession)
#include "tst_random_session.moc"

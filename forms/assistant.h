#pragma once

#include "core/failure.h"
#include "outside.h"
#include "window_holder.h"

#include <QObject>

#include <array>
#include <exception>

class MainMenu;
class ColorChooser;
class QuillmoorHelp;
class Defaults;
class About;

// The assistant: one holder per window class, the outside world they reach through, and the one
// place where a failure is caught. The windows reach each other through it. It names them without
// knowing them: a window is known only to the windows that show it, and to main(), which starts
// the program on the main window.
class Assistant {
public:
    explicit Assistant(Outside& outside);
    ~Assistant();
    Assistant(const Assistant&) = delete;
    Assistant& operator=(const Assistant&) = delete;

    // Runs a handler to its end. A failure it throws is reported through the outside world, which
    // ends the program, but for a KeptFailure, after which the program goes on; nothing is ever
    // thrown into Qt's event loop.
    template <class Handler> void run(Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (const KeptFailure& failure) {
            tell(failure);
        } catch (const Failure& failure) {
            endAfter(failure);
        } catch (const std::exception& e) {
            endAfter(Failure::own(Failure::Unexpected, e.what()));
        } catch (...) {
            endAfter(Failure::own(Failure::Unexpected, {}));
        }
    }

    // Connects a control's signal to a window's handler, run through run().
    template <class Sender, class Signal, class Window>
    void on(Sender* sender, Signal signal, Window* window, void (Window::*handler)())
    {
        QObject::connect(sender, signal, window, [this, window, handler] { run([=] { (window->*handler)(); }); });
    }

    // Called whenever one of the windows leaves the screen. The program goes on while any of its
    // windows is on screen, and ends when the last one has gone, whether it was closed or hidden.
    // Qt's own quit-on-last-window rule is off: it would quit when the main window closes beside a
    // tool window, and never after a hide.
    void windowLeftScreen();

    Outside& outside;
    Holder<MainMenu> mainmenu{*this};
    Holder<ColorChooser> colorchooser{*this};
    Holder<QuillmoorHelp> quillmoorhelp{*this};
    Holder<Defaults> defaults{*this};
    Holder<About> about{*this};

private:
    std::array<const WindowHolder*, 5> windowHolders() const;
    void tell(const KeptFailure& failure) noexcept;
    // Reports the failure, which ends the program, once every window that holds unsaved work has
    // had the user save it or let it go. A Save there that fails keeps the program running.
    void endAfter(const Failure& failure) noexcept;
};

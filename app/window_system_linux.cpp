#include "window_system.h"

#include "app/qt_arguments.h"

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace windowSystem {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        // A platform may carry its options after a colon: "xcb:nomitshm".
        std::string name = list.substr(start, end - start);
        name = name.substr(0, name.find(':'));
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

std::optional<std::string> whyNoX(const std::string& display)
{
    const std::string name = display.empty() ? environment("DISPLAY") : display;
    if (name.empty())
        return std::string("DISPLAY is not set");
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return "no X server answers at DISPLAY " + name;
    return std::nullopt;
}

// One look at the Wayland compositor answers both questions, whether it answers and whether it
// draws title bars; it is taken once for the display the environment names.
struct WaylandLook {
    bool answers = false;
    bool drawsTitleBars = false;
};

// The Wayland client library is loaded only where a compositor is to be asked, so that a start on
// X11 does not load it, and the assistant builds without its headers. The calls are those of its
// stable interface: wl_display_get_registry and wl_registry_add_listener are inline functions of
// the library's header over wl_proxy_marshal_constructor and wl_proxy_add_listener.
struct WaylandClient {
    void* (*connect)(const char*);
    void (*disconnect)(void*);
    int (*roundtrip)(void*);
    void* (*marshalConstructor)(void*, std::uint32_t, const void*, ...);
    int (*addListener)(void*, void (**)(void), void*);
    void (*destroy)(void*);
    const void* registryInterface;
};

const WaylandClient* waylandClient()
{
    static const WaylandClient* loaded = []() -> const WaylandClient* {
        void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static WaylandClient client;
        const auto take = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            return function != nullptr;
        };
        client.registryInterface = ::dlsym(library, "wl_registry_interface");
        const bool whole = take(client.connect, "wl_display_connect")
            && take(client.disconnect, "wl_display_disconnect") && take(client.roundtrip, "wl_display_roundtrip")
            && take(client.marshalConstructor, "wl_proxy_marshal_constructor")
            && take(client.addListener, "wl_proxy_add_listener") && take(client.destroy, "wl_proxy_destroy")
            && client.registryInterface;
        return whole ? &client : nullptr;
    }();
    return loaded;
}

// wl_registry_listener: a global added, a global removed.
struct RegistryListener {
    void (*global)(void* data, void* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void (*globalRemove)(void* data, void* registry, std::uint32_t name);
};

void noteGlobal(void* data, void*, std::uint32_t, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        static_cast<WaylandLook*>(data)->drawsTitleBars = true;
}

void noteGlobalRemoved(void*, void*, std::uint32_t) { }

WaylandLook lookAtWayland()
{
    static std::string lookedAt;
    static WaylandLook look;
    const std::string key = environment("WAYLAND_DISPLAY") + '\n' + environment("XDG_RUNTIME_DIR");
    if (!lookedAt.empty() && lookedAt == key)
        return look;
    lookedAt = key;
    look = {};
    // A display named by a relative name lies in the runtime folder; without one the Wayland
    // library would only complain on standard error.
    if (!environment("WAYLAND_DISPLAY").starts_with('/') && environment("XDG_RUNTIME_DIR").empty())
        return look;
    // Without the library no Qt program can be a Wayland client here either.
    const WaylandClient* wayland = waylandClient();
    if (!wayland)
        return look;
    void* display = wayland->connect(nullptr);
    if (!display)
        return look;
    look.answers = true;
    constexpr std::uint32_t kGetRegistry = 1; // WL_DISPLAY_GET_REGISTRY
    void* registry = wayland->marshalConstructor(display, kGetRegistry, wayland->registryInterface, nullptr);
    static const RegistryListener listener{noteGlobal, noteGlobalRemoved};
    if (registry) {
        wayland->addListener(
            registry, reinterpret_cast<void (**)(void)>(const_cast<RegistryListener*>(&listener)), &look);
        wayland->roundtrip(display);
        wayland->destroy(registry);
    }
    wayland->disconnect(display);
    return look;
}

std::optional<std::string> whyNoWayland()
{
    const std::string name = environment("WAYLAND_DISPLAY");
    if (!name.starts_with('/') && environment("XDG_RUNTIME_DIR").empty())
        return std::string("XDG_RUNTIME_DIR is not set");
    if (lookAtWayland().answers)
        return std::nullopt;
    if (name.empty())
        return std::string("WAYLAND_DISPLAY is not set");
    return "no Wayland compositor answers at WAYLAND_DISPLAY " + name;
}

char kPlatformOption[] = "-platform";
char kX11[] = "xcb";

} // namespace

bool chosenByUser(int argc, char* argv[])
{
    return !environment("QT_QPA_PLATFORM").empty() || !qtArgument(argc, argv, "platform").empty();
}

std::optional<bool> compositorDrawsTitleBars()
{
    const WaylandLook look = lookAtWayland();
    if (!look.answers)
        return std::nullopt;
    return look.drawsTitleBars;
}

std::vector<char*> applicationArguments(int argc, char* argv[])
{
    std::vector<char*> arguments(argv, argv + argc);
    const Choice choice = qtChoice(argc, argv);
    const bool waylandFirst = !choice.names.empty() && choice.names.front() == "wayland";
    if (!chosenByUser(argc, argv) && waylandFirst && compositorDrawsTitleBars() == false && !whyNoX(choice.xDisplay)) {
        arguments.insert(arguments.begin() + 1, {kPlatformOption, kX11});
    }
    arguments.push_back(nullptr);
    return arguments;
}

Choice qtChoice(int argc, char* argv[])
{
    std::string list = "xcb";
    if (!environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland")
        list = "wayland;xcb";
    if (!environment("QT_QPA_PLATFORM").empty())
        list = environment("QT_QPA_PLATFORM");
    if (const std::string argument = qtArgument(argc, argv, "platform"); !argument.empty())
        list = argument;
    return {splitList(list), qtArgument(argc, argv, "display")};
}

std::optional<std::string> whyNoDisplay(const Choice& choice)
{
    if (choice.names.empty())
        return std::nullopt;
    std::string reasons;
    for (const std::string& name : choice.names) {
        std::optional<std::string> why;
        if (name == "xcb")
            why = whyNoX(choice.xDisplay);
        else if (name == "wayland" || name == "wayland-egl")
            why = whyNoWayland();
        else
            return std::nullopt;
        if (!why)
            return std::nullopt;
        if (reasons.find(*why) == std::string::npos)
            reasons += (reasons.empty() ? "" : ", and ") + *why;
    }
    return "no display to show the windows on (" + reasons
        + "). Set DISPLAY for an X server or WAYLAND_DISPLAY for a Wayland compositor, or choose a platform with "
          "QT_QPA_PLATFORM.";
}

} // namespace windowSystem

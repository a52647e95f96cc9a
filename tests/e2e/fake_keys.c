/* Presses keys in KWin through its fake input protocol, as a remote input tool would: a KWin end-
   to-end test's keyboard. Each argument is a Linux key code, pressed and released; "+code" only
   presses it and "-code" only releases it, for a key held while others are pressed.
     fake_keys CODE... */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* input;

static void noteGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void noteGlobalRemoved(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static void pause(void)
{
    const struct timespec step = {0, 60 * 1000 * 1000};
    nanosleep(&step, NULL);
}

int main(int argc, char* argv[])
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_keys: no Wayland compositor\n");
        return 1;
    }
    static const struct wl_registry_listener listener = {noteGlobal, noteGlobalRemoved};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, NULL);
    wl_display_roundtrip(display);
    if (!input) {
        fprintf(stderr, "fake_keys: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "Quillmoor tests", "end-to-end tests press keys");
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        const int press = word[0] != '-';
        const int release = word[0] != '+';
        const uint32_t code = (uint32_t)strtoul(word + (word[0] == '+' || word[0] == '-'), NULL, 10);
        if (press)
            org_kde_kwin_fake_input_keyboard_key(input, code, 1);
        wl_display_flush(display);
        pause();
        if (release)
            org_kde_kwin_fake_input_keyboard_key(input, code, 0);
        wl_display_roundtrip(display);
        pause();
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

/*
 * Gets an xdg-activation token on a short-lived Wayland connection of its own. The environment's
 * token is used when set. Otherwise a registry roundtrip binds the activation global, a token
 * request is tagged with the app id, and roundtrips repeat until the compositor answers. Every
 * object made is destroyed and the connection closed before returning.
 */
#include "activation_token.h"

#include <wayland-client.h>
#include <xdg-activation-v1-client-protocol.h>

#include <cstring>

namespace quippa {

namespace {

struct Globals {
    xdg_activation_v1* activation = nullptr;
};

struct TokenRequest {
    QString token;
    bool done = false;
};

}  // namespace

QString activationTokenForForwarding(const QString& appId) {
    const QString given = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (!given.isEmpty()) return given;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return {};
    Globals globals;
    // Static because libwayland keeps the listener's address. The captureless lambdas convert to
    // the C function pointers it expects.
    static const wl_registry_listener registryListener = {
        .global =
            [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
                if (std::strcmp(interface, xdg_activation_v1_interface.name) != 0) return;
                static_cast<Globals*>(data)->activation = static_cast<xdg_activation_v1*>(
                    wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
            },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    // One roundtrip delivers the globals, so activation is set by now if the compositor offers it.
    wl_display_roundtrip(display);

    TokenRequest request;
    if (globals.activation) {
        static const xdg_activation_token_v1_listener tokenListener = {
            .done =
                [](void* data, xdg_activation_token_v1*, const char* token) {
                    auto* request = static_cast<TokenRequest*>(data);
                    request->token = QString::fromUtf8(token);
                    request->done = true;
                },
        };
        xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(globals.activation);
        xdg_activation_token_v1_add_listener(token, &tokenListener, &request);
        xdg_activation_token_v1_set_app_id(token, appId.toUtf8().constData());
        xdg_activation_token_v1_commit(token);
        // Stops on the done event or when the connection fails, in which case the token stays
        // empty.
        while (!request.done && wl_display_roundtrip(display) >= 0) {
        }
        xdg_activation_token_v1_destroy(token);
        xdg_activation_v1_destroy(globals.activation);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // Empty when the compositor has no activation global.
    return request.token;
}

}  // namespace quippa

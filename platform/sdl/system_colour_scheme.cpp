#include "platform/sdl/system_colour_scheme.hpp"

#include <gio/gio.h>
#include <pthread.h>

#include <cstring>
#include <string_view>

namespace pelmora::desktop {

namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* scheme_key = "color-scheme";
constexpr const char* gnome_interface = "org.gnome.desktop.interface";
// A portal that does not answer within this long counts as none.
constexpr int portal_timeout_ms = 3000;

// The portal's value: 1 prefers dark, 2 light, anything else (0, a value of
// another type) no preference. Read wraps it in one variant more than
// ReadOne, so variants are opened until a value shows.
colour_scheme scheme_of(GVariant* value) {
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    colour_scheme out = colour_scheme::unknown;
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
        const guint32 v = g_variant_get_uint32(inner);
        out = v == 1 ? colour_scheme::dark : v == 2 ? colour_scheme::light : colour_scheme::unknown;
    }
    g_variant_unref(inner);
    return out;
}

}  // namespace

// What lives on the watch's thread; touched by nothing else once started.
struct system_colour_scheme::watch {
    system_colour_scheme* owner = nullptr;
    std::function<void()> changed;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GCancellable* cancel = nullptr;
    GDBusConnection* bus = nullptr;
    guint subscription = 0;
    GSettings* gnome = nullptr;
    bool heard = false;

    // The first answer is told, known or not, and then every change.
    void tell(colour_scheme now, const char* from) {
        owner->source_.store(from);
        const bool differs = owner->current_.exchange(now) != now;
        if (differs || !heard) changed();
        heard = true;
    }

    void start() {
        g_bus_get(G_BUS_TYPE_SESSION, cancel, &watch::on_bus, this);
    }

    static void on_bus(GObject*, GAsyncResult* result, gpointer self_pointer) {
        auto* self = static_cast<watch*>(self_pointer);
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_finish(result, &error);
        if (!bus) {
            const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_error_free(error);
            if (!cancelled) self->without_portal();
            return;
        }
        self->bus = bus;
        // Subscribed before the first read, so no change between the two is missed.
        self->subscription = g_dbus_connection_signal_subscribe(
            bus, portal_name, settings_interface, "SettingChanged", portal_path, appearance,
            G_DBUS_SIGNAL_FLAGS_NONE, &watch::on_signal, self, nullptr);
        self->read("ReadOne");
    }

    void read(const char* method) {
        g_dbus_connection_call(bus, portal_name, portal_path, settings_interface, method,
                               g_variant_new("(ss)", appearance, scheme_key),
                               G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, portal_timeout_ms,
                               cancel, std::strcmp(method, "ReadOne") == 0 ? &watch::on_read_one
                                                                           : &watch::on_read,
                               this);
    }

    static void on_read_one(GObject* bus, GAsyncResult* result, gpointer self_pointer) {
        on_reply(bus, result, self_pointer, true);
    }
    static void on_read(GObject* bus, GAsyncResult* result, gpointer self_pointer) {
        on_reply(bus, result, self_pointer, false);
    }

    static void on_reply(GObject* bus, GAsyncResult* result, gpointer self_pointer, bool one) {
        auto* self = static_cast<watch*>(self_pointer);
        GError* error = nullptr;
        GVariant* reply =
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
        if (!reply) {
            const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            // A portal older than ReadOne answers that it has no such method.
            const bool older = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
            g_error_free(error);
            if (cancelled) return;
            if (one && older) self->read("Read");
            else self->without_portal();
            return;
        }
        GVariant* value = g_variant_get_child_value(reply, 0);
        self->tell(scheme_of(value), "portal");
        g_variant_unref(value);
        g_variant_unref(reply);
    }

    static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar*, GVariant* parameters, gpointer self_pointer) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
        const gchar* name_space = nullptr;
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
        if (std::strcmp(name_space, appearance) == 0 && std::strcmp(key, scheme_key) == 0)
            static_cast<watch*>(self_pointer)->tell(scheme_of(value), "portal");
        g_variant_unref(value);
    }

    // GNOME's own setting, where its schema is installed; else no preference.
    void without_portal() {
        if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        subscription = 0;
        GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
        GSettingsSchema* schema =
            schemas ? g_settings_schema_source_lookup(schemas, gnome_interface, TRUE) : nullptr;
        const bool has_key = schema && g_settings_schema_has_key(schema, scheme_key);
        if (schema) g_settings_schema_unref(schema);
        if (!has_key) {
            tell(colour_scheme::unknown, "");
            return;
        }
        gnome = g_settings_new(gnome_interface);
        g_signal_connect(gnome, "changed::color-scheme", G_CALLBACK(&watch::on_gnome_change), this);
        read_gnome();
    }

    void read_gnome() {
        gchar* value = g_settings_get_string(gnome, scheme_key);
        const std::string_view v = value ? value : "";
        tell(v == "prefer-dark" ? colour_scheme::dark
             : v == "prefer-light" ? colour_scheme::light
                                   : colour_scheme::unknown,
             "gsettings");
        g_free(value);
    }

    static void on_gnome_change(GSettings*, gchar*, gpointer self_pointer) {
        static_cast<watch*>(self_pointer)->read_gnome();
    }

    void stop() {
        if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        if (gnome) g_object_unref(gnome);
        if (bus) g_object_unref(bus);
    }
};

system_colour_scheme::system_colour_scheme(std::function<void()> changed)
    : watch_(std::make_unique<watch>()) {
    watch_->owner = this;
    watch_->changed = std::move(changed);
    watch_->context = g_main_context_new();
    watch_->loop = g_main_loop_new(watch_->context, FALSE);
    watch_->cancel = g_cancellable_new();
    thread_ = std::thread([w = watch_.get()] {
        // Named, so that its cost while the app is idle can be read apart.
        pthread_setname_np(pthread_self(), "pelmora-scheme");
        g_main_context_push_thread_default(w->context);
        w->start();
        g_main_loop_run(w->loop);
        // Replies still on their way end as cancelled; let them land.
        while (g_main_context_iteration(w->context, FALSE)) {
        }
        w->stop();
        while (g_main_context_iteration(w->context, FALSE)) {
        }
        g_main_context_pop_thread_default(w->context);
    });
}

system_colour_scheme::~system_colour_scheme() {
    g_cancellable_cancel(watch_->cancel);
    // Queued on the watch's context rather than invoked, which could run it
    // here, before the watch's loop has begun, and so be lost.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        watch_->loop, nullptr);
    g_source_attach(quit, watch_->context);
    g_source_unref(quit);
    if (thread_.joinable()) thread_.join();
    g_object_unref(watch_->cancel);
    g_main_loop_unref(watch_->loop);
    g_main_context_unref(watch_->context);
}

}  // namespace pelmora::desktop

/*
 * Gives a running window a name on the session bus, derived from its data folder, and lets another
 * process reach it there. The constructor starts a thread that registers an object, takes the name
 * and runs a GLib main loop, where an incoming Activate runs the activated callback. The
 * destructor quits the loop, joins the thread, then frees what it used. raise_window is the
 * calling side and derives the same name.
 */
#include "platform/sdl/window_activation.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <thread>

#include "platform/sdl/session_reminders.hpp"

namespace pelmora::desktop {

namespace {

// The interface and method names must match those raise_window sends; register_object takes the
// first interface described here.
constexpr const char* interface_xml =
    "<node>"
    "  <interface name='org.freedesktop.Application'>"
    "    <method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "  </interface>"
    "</node>";

// How long a raise may wait for the window's answer.
constexpr int answer_wait_ms = 2000;

}  // namespace

// An empty variable counts as unset. The error_code overload of exists turns a failed lookup into
// false rather than an exception.
bool session_bus_named() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code failed;
    return runtime && *runtime &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", failed);
}

// The f keeps the last element from starting with a digit, which bus names forbid.
std::string window_bus_name(const std::filesystem::path& data_dir) {
    return "com.dravenholt.Pelmora.f" + folder_key(data_dir);
}

// Held on the heap so that its address stays fixed: the thread and the bus callback both use a
// plain pointer to it.
struct window_activation::running {
    std::function<void()> activated;
    std::string name;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusNodeInfo* node = nullptr;
    std::thread thread;

    // Each call gets an empty reply, even with no callback set, since raise_window waits for one.
    // The reply follows activated, so a slow callback uses up the caller's wait.
    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                     gpointer data) {
        auto* self = static_cast<running*>(data);
        if (g_strcmp0(method, "Activate") == 0 && self->activated) self->activated();
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    guint register_object(GDBusConnection* connection) {
        static const GDBusInterfaceVTable table = {call, nullptr, nullptr, {}};
        return g_dbus_connection_register_object(connection, window_object_path,
                                                 node->interfaces[0], &table, this, nullptr,
                                                 nullptr);
    }

    void serve() {
        // GLib delivers an object's calls to the context that was the thread's default at
        // registration, so this push must come before register_object, or the calls would miss the
        // loop run below.
        g_main_context_push_thread_default(context);
        GDBusConnection* bus =
            session_bus_named() ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr;
        guint owner = 0;
        if (bus) {
            // The object is registered on the bus before the name is taken,
            // so a caller that sees the name finds the object.
            const guint object = register_object(bus);
            owner = g_bus_own_name_on_connection(bus, name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                                 nullptr, nullptr, nullptr, nullptr);
            g_main_loop_run(loop);
            g_bus_unown_name(owner);
            // The bus outlives the window: nothing of it may call back here.
            if (object) g_dbus_connection_unregister_object(bus, object);
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(context);
    }
};

window_activation::window_activation(const std::filesystem::path& data_dir,
                                     std::function<void()> activated)
    : running_(std::make_unique<running>()) {
    running_->activated = std::move(activated);
    running_->name = window_bus_name(data_dir);
    running_->node = g_dbus_node_info_new_for_xml(interface_xml, nullptr);
    running_->context = g_main_context_new();
    running_->loop = g_main_loop_new(running_->context, FALSE);
    try {
        // Started last, because serve reads the fields above without a lock.
        running_->thread = std::thread([state = running_.get()] { state->serve(); });
    } catch (const std::system_error&) {
        // No thread to be had: the window has no name, as without a bus.
    }
}

// Without a bus, serve returns without running the loop; the idle source then never fires and goes
// with the context.
window_activation::~window_activation() {
    if (running_->thread.joinable()) {
        // Quit from the loop's own context, so a quit before the loop runs
        // is not lost.
        GSource* stop = g_idle_source_new();
        g_source_set_callback(
            stop, [](gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); return G_SOURCE_REMOVE; },
            running_->loop, nullptr);
        g_source_attach(stop, running_->context);
        g_source_unref(stop);
        running_->thread.join();
    }
    g_main_loop_unref(running_->loop);
    g_main_context_unref(running_->context);
    if (running_->node) g_dbus_node_info_unref(running_->node);
}

bool raise_window(const std::filesystem::path& data_dir) {
    if (!session_bus_named()) return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariantBuilder platform_data;
    g_variant_builder_init(&platform_data, G_VARIANT_TYPE("a{sv}"));
    // The empty builder fills the a{sv} argument and is consumed by g_variant_new. No owner of the
    // name, an error or 2000 ms without a reply each give null, hence false.
    GVariant* answer = g_dbus_connection_call_sync(
        bus, window_bus_name(data_dir).c_str(), window_object_path, "org.freedesktop.Application",
        "Activate", g_variant_new("(a{sv})", &platform_data), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, answer_wait_ms, nullptr, nullptr);
    g_object_unref(bus);
    if (!answer) return false;
    g_variant_unref(answer);
    return true;
}

}  // namespace pelmora::desktop

// The Secret Service behind libsecret. Finding the service is done by hand with a deadline,
// because libsecret's own calls wait the bus's default 25 seconds and would try to launch
// a bus where there is none.
#include "engine/store/SecretServiceVault.hpp"

#include "engine/core/Log.hpp"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine {
namespace {

// Stores, reads and deletes credentials through libsecret, each item found by a profile and a name
// attribute under one schema. connect first works out the bus address and runs a Probe against it,
// and builds a vault only when the service answered in time. The probe is asynchronous but driven
// by a loop on the calling thread, so its callbacks and that loop share plain fields without
// locks. put, get and remove are then blocking libsecret calls that report failures through a
// GError, logged with the credential's name and not its value.
const SecretSchema* schema() {
    // The attribute names and types must match the arguments that put, get and remove pass. Items
    // are matched by the schema name too, so renaming it would leave stored credentials unfound.
    // The null name ends the list.
    static const SecretSchema value = {
        "org.lanternrun.Credential",
        SECRET_SCHEMA_NONE,
        {{"profile", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &value;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
// The pop must happen on the thread that pushed the context, while it is still the innermost one
// there.
struct ContextRelease {
    void operator()(GMainContext* context) const {
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
};
// Destroying detaches the source from its context, so the timer cannot fire into a dead Probe; the
// unref only drops our reference.
struct SourceRelease {
    void operator()(GSource* source) const {
        g_source_destroy(source);
        g_source_unref(source);
    }
};
struct PasswordFree {
    void operator()(gchar* password) const { secret_password_free(password); }
};
struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

// Gives the bus address, or an empty text when there is no sign of a bus. With XDG_RUNTIME_DIR at
// /run/user/1000 and a socket there, the result is unix:path=/run/user/1000/bus.
std::string sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0')
        return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        std::error_code ignored;
        if (std::filesystem::is_socket(socket, ignored)) return "unix:path=" + socket.string();
    }
    return {};
}

// One probe: connect to the bus, then ping the Secret Service, which starts it when the
// bus can activate it. Every step runs on a private main context until its deadline.
struct Probe {
    GMainContext* context = nullptr;
    GCancellable* cancellable = nullptr;
    std::unique_ptr<GDBusConnection, ObjectUnref> connection;
    // Set before a step starts and cleared by its callback; wait() loops on it.
    bool pending = false;
    bool answered = false;
    bool timedOut = false;

    static void connected(GObject*, GAsyncResult* result, gpointer data) {
        auto* probe = static_cast<Probe*>(data);
        probe->pending = false;
        // Finishing a failed or cancelled connect gives null, which leaves the connection empty
        // for the caller to test.
        probe->connection.reset(g_dbus_connection_new_for_address_finish(result, nullptr));
    }
    static void pinged(GObject* source, GAsyncResult* result, gpointer data) {
        auto* probe = static_cast<Probe*>(data);
        probe->pending = false;
        const std::unique_ptr<GVariant, VariantUnref> reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
        // An error reply, such as no owner for the service name, gives a null result and counts as
        // no answer.
        probe->answered = reply != nullptr;
    }
    // Runs the context until the step in flight has finished; on the deadline the step is
    // cancelled and its callback still runs before this returns, as it points at this probe.
    void wait() {
        while (pending) {
            // Cancelling does not clear pending; the step's callback does, once the cancellation
            // is delivered on this context. Repeating the cancel on later turns has no effect.
            if (timedOut) g_cancellable_cancel(cancellable);
            // Blocks until a source is ready. The deadline timer is attached to this same context,
            // so a silent bus still wakes the loop.
            g_main_context_iteration(context, TRUE);
        }
    }
};

// The locals are destroyed in reverse order: timer, probe with its connection, cancellable, and
// the context last, since the others depend on it.
bool secretServiceAnswers(const std::string& address, std::chrono::milliseconds timeout) {
    const std::unique_ptr<GMainContext, ContextRelease> context([] {
        GMainContext* made = g_main_context_new();
        // GIO delivers a callback to the context that was the thread's default when the call
        // began, so this push has to come before both calls.
        g_main_context_push_thread_default(made);
        return made;
    }());
    const std::unique_ptr<GCancellable, ObjectUnref> cancellable(g_cancellable_new());
    Probe probe;
    probe.context = context.get();
    probe.cancellable = cancellable.get();

    // One timer spans both steps: with 500 ms, a connect that takes 400 leaves 100 for the ping.
    const std::unique_ptr<GSource, SourceRelease> deadline(g_timeout_source_new(static_cast<guint>(timeout.count())));
    g_source_set_callback(
        deadline.get(),
        [](gpointer data) {
            static_cast<Probe*>(data)->timedOut = true;
            return G_SOURCE_REMOVE;
        },
        &probe, nullptr);
    g_source_attach(deadline.get(), context.get());

    probe.pending = true;
    // The message bus flag makes GIO register with the bus, which a bus demands before it routes
    // calls to other names.
    g_dbus_connection_new_for_address(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable.get(), &Probe::connected, &probe);
    probe.wait();
    // The timer may fire in the same turn in which the connect succeeds, so a live connection
    // alone is not enough to go on.
    if (probe.connection == nullptr || probe.timedOut) return false;

    probe.pending = true;
    g_dbus_connection_call(probe.connection.get(), "org.freedesktop.secrets", "/org/freedesktop/secrets",
                           "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                           static_cast<gint>(timeout.count()), cancellable.get(), &Probe::pinged, &probe);
    probe.wait();
    const bool answered = probe.answered && !probe.timedOut;
    // This connection was opened for the probe alone, so closing it disturbs no other user of the
    // bus.
    g_dbus_connection_close_sync(probe.connection.get(), nullptr, nullptr);
    return answered;
}

}  // namespace

std::unique_ptr<SecretServiceVault> SecretServiceVault::connect(std::string profileKey,
                                                                std::chrono::milliseconds timeout) {
    const std::string address = sessionBusAddress();
    // Without an address the probe is skipped and costs no waiting.
    if (address.empty() || !secretServiceAnswers(address, timeout)) return nullptr;
    return std::make_unique<SecretServiceVault>(std::move(profileKey));
}

bool SecretServiceVault::put(std::string_view name, std::string_view value) {
    // The C interface needs terminated strings, which a string_view does not promise.
    const std::string key(name);
    const std::string secret(value);
    const std::string label = "Lantern Run: " + key;
    GError* raw = nullptr;
    // An item with the same profile and name is replaced. The label is only for display, and the
    // last null ends the attribute list.
    const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), nullptr, &raw, "profile", profileKey.c_str(),
                                                       "name", key.c_str(), nullptr);
    const std::unique_ptr<GError, ErrorFree> error(raw);
    if (!stored) Log::error("Secret Service did not keep \"" + key + "\": " + (error ? error->message : "no reason"));
    return stored;
}

std::optional<std::string> SecretServiceVault::get(std::string_view name) const {
    const std::string key(name);
    GError* raw = nullptr;
    // The lookup fills raw, so it has to run before the error takes ownership below.
    const std::unique_ptr<gchar, PasswordFree> secret(secret_password_lookup_sync(
        schema(), nullptr, &raw, "profile", profileKey.c_str(), "name", key.c_str(), nullptr));
    const std::unique_ptr<GError, ErrorFree> error(raw);
    if (error) Log::error("Secret Service did not give \"" + key + "\": " + error->message);
    // Null covers both a failed lookup and an absent name; only the failure was logged.
    if (secret == nullptr) return std::nullopt;
    // Copied out because PasswordFree wipes and frees libsecret's buffer on return.
    return std::string(secret.get());
}

bool SecretServiceVault::remove(std::string_view name) {
    const std::string key(name);
    GError* raw = nullptr;
    secret_password_clear_sync(schema(), nullptr, &raw, "profile", profileKey.c_str(), "name", key.c_str(), nullptr);
    const std::unique_ptr<GError, ErrorFree> error(raw);
    if (error) Log::error("Secret Service did not delete \"" + key + "\": " + error->message);
    // The call also returns false when nothing matched, so success is judged by the error:
    // removing an absent name succeeds.
    return error == nullptr;
}

}  // namespace engine

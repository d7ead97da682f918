#pragma once
// The hosted object store: objects of a named class fetched by id. The server answers
// <server>/<class>/<id> with the object as a JSON document whose members are its fields. Each fetch
// runs on a worker thread of its own, which also runs the continuation. Only https addresses are
// asked; without a server address, or with another kind, a fetch reports the store unreachable at
// once (still on its worker thread) and makes no request.
//
//   BackendClient::Initialize(appId, "https://example.org/store");
//   BackendClient::FetchObject("Versions", id, [](const BackendResult& r) { ... r.GetList(...) });

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One value of a list field: a text, or some other kind (number, flag, object, list, null).
struct BackendValue {
    bool isText = false;
    std::string text;
};

struct BackendResult {
    bool succeeded = false;
    std::string error;  // why it failed; never holds the address or the application identifier
    // Every field of the object; those that are lists have their values in `lists`.
    std::vector<std::string> fields;
    std::map<std::string, std::vector<BackendValue>> lists;

    // The named field's values, or nullptr when the field is missing or is not a list.
    const std::vector<BackendValue>* GetList(const std::string& field) const;
};

class BackendClient {
  public:
    using Continuation = std::function<void(const BackendResult&)>;
    // Replaces the request itself (tests); runs on the worker thread.
    using Transport = std::function<BackendResult(const std::string& className, const std::string& objectId)>;

    static void Initialize(std::string applicationId, std::string serverAddress);
    static bool Initialized();

    // Starts the fetch on a new worker thread and returns at once.
    static void FetchObject(const std::string& className, const std::string& objectId,
                            Continuation continuation);
    static void SetTransport(Transport transport);  // empty: the real request

    // Waits until every fetch and its continuation have ended; with `cancel`, the requests still
    // under way are stopped first (they then report failure).
    static void WaitForFetches(bool cancel);

    // Reads a JSON object document; a document that is not one gives a failed result.
    static BackendResult ParseObject(std::string_view json);
    // The request process's argument vector for an address; empty when the address is refused
    // (not https, or holding blanks or control characters).
    static std::vector<std::string> RequestCommand(const std::string& url, const std::string& applicationId);
};

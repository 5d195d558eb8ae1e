// The app group: the product's name, version and identifier from the configuration, the version
// of the web view runtime in use, how this copy was installed (the package kind), and
// application-level listeners, which documents register and remove like event subscriptions
// and which end with their document.
#pragma once

#include <string>
#include <string_view>

#include "core/bridge/groups/document_listeners.h"
#include "core/bridge/groups/needs_windows_shell.h"
#include "core/bridge/operation_group.h"
#include "core/config/package_kind.h"

namespace quivo {

// What the app group needs from the system.
class AppHost {
  public:
    virtual ~AppHost() = default;

    // The version text the web view runtime reports for the environment in use.
    virtual Result<std::string> runtime_version() { return needs_windows_shell("app"); }
    // How this copy was installed; by default by no package.
    virtual PackageKind package_kind() { return PackageKind::not_installed; }
};

struct AppIdentity {
    std::string name;
    std::string version;
    std::string identifier;
};

class AppGroup final : public OperationGroup {
  public:
    AppGroup(AppIdentity identity, AppHost& host, DocumentListeners::Delivery deliver)
        : identity_(std::move(identity)), host_(host), listeners_(std::move(deliver)) {}

    std::string_view name() const override { return "app"; }
    std::span<const Operation> operations() const override;
    void document_gone(DocumentId document) override { listeners_.remove_document(document); }

    // Raises an application-level event in every document that registered a listener for it.
    // `payload` is JSON text.
    void publish(std::string_view event, std::string_view payload) {
        listeners_.publish(event, payload);
    }

    DocumentListeners& listeners() { return listeners_; }

  private:
    QUIVO_OPERATION Result<BridgeValue> product_name(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> product_version(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> product_identifier(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> runtime_version(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> package_kind(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> register_listener(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> remove_listener(const OperationCall& call);

    AppIdentity identity_;
    AppHost& host_;
    DocumentListeners listeners_;
};

}  // namespace quivo

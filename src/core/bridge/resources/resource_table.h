// Objects the shell holds on a page's behalf (images, menus, menu items). A page only ever sees
// their ids. Each web view has its own table; every entry belongs to the document that created
// it and is freed when that document or the web view goes away. A document may hold only so many
// entries, and so many bytes of them, so a page that creates objects in a loop cannot make the
// shell grow without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/bridge/operation_group.h"

namespace quivo {

// What a page holds an id of. Ids are positive, never reused within a table, and fit a JSON
// number exactly.
using ResourceId = std::uint32_t;

enum class ResourceKind { image, menu, menu_item };

std::string_view resource_kind_name(ResourceKind kind);

// Base of every shell-held object. Objects can refer to each other (a menu to its items, an item
// to its icon), so they are shared: closing an id drops the page's hold, and the object itself
// ends with its last holder.
class SharedResource {
  public:
    virtual ~SharedResource() = default;
};

struct ResourceLimits {
    std::size_t entries_per_document = 4096;
    std::size_t bytes_per_document = std::size_t{512} << 20;
};

class ResourceTable {
  public:
    explicit ResourceTable(ResourceLimits limits = {}) : limits_(limits) {}

    // Takes `object` for `document`; `bytes` is what it costs (an image's pixels). Refused once
    // the document's entries or bytes would pass the limits.
    Result<ResourceId> add(DocumentId document, ResourceKind kind,
                           std::shared_ptr<SharedResource> object, std::size_t bytes = 0);
    // Whether `document` may add one more entry of `bytes`: add's refusal, asked before the
    // object is made.
    Status can_add(DocumentId document, std::size_t bytes) const;

    // The object with `id` when it is of `kind`; a clear error for an id that is unknown,
    // already closed or of another kind.
    Result<std::shared_ptr<SharedResource>> find(ResourceId id, ResourceKind kind) const;

    // The kind of a live id, or the error `find` would give.
    Result<ResourceKind> kind_of(ResourceId id) const;

    // The same, typed: `T` must be what was added under `kind`.
    template <class T>
    Result<std::shared_ptr<T>> get(ResourceId id, ResourceKind kind) const {
        auto found = QUIVO_TRY(find(id, kind));
        return std::static_pointer_cast<T>(std::move(found));
    }

    // The id under which `object` is held, or 0.
    ResourceId id_of(const SharedResource* object) const;

    // Drops the page's hold of `id`.
    Status close(ResourceId id);

    // Drops every entry of `document`.
    void document_gone(DocumentId document);

    std::size_t size() const { return entries_.size(); }
    std::size_t entries_of(DocumentId document) const;

  private:
    struct Entry {
        DocumentId document;
        ResourceKind kind;
        std::size_t bytes;
        std::shared_ptr<SharedResource> object;
    };
    struct Usage {
        std::size_t entries = 0;
        std::size_t bytes = 0;
    };

    Error missing(ResourceId id) const;
    void release(const Entry& entry);

    ResourceLimits limits_;
    std::map<ResourceId, Entry> entries_;
    std::map<DocumentId, Usage> usage_;
    ResourceId next_id_ = 1;
};

// The tables of all web views, by the web view's label.
class WebViewResources {
  public:
    explicit WebViewResources(ResourceLimits limits = {}) : limits_(limits) {}

    // The table of web view `webview_label`, made on first use.
    ResourceTable& table(std::string_view webview_label);

    void document_gone(DocumentId document);
    // Frees everything the web view's documents hold.
    void web_view_gone(std::string_view webview_label);

  private:
    ResourceLimits limits_;
    std::map<std::string, ResourceTable, std::less<>> tables_;
};

}  // namespace quivo

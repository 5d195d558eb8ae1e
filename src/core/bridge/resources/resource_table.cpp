#include "core/bridge/resources/resource_table.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace quivo {
namespace {

std::string with_article(ResourceKind kind) {
    return (kind == ResourceKind::image ? "an " : "a ") + std::string(resource_kind_name(kind));
}

std::string amount(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string_view resource_kind_name(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::image:
            return "image";
        case ResourceKind::menu:
            return "menu";
        case ResourceKind::menu_item:
            return "menu item";
    }
    return "resource";
}

Status ResourceTable::can_add(DocumentId document, std::size_t bytes) const {
    const auto found = usage_.find(document);
    const Usage usage = found != usage_.end() ? found->second : Usage{};
    if (usage.entries >= limits_.entries_per_document) {
        return Error::message("this page already holds " + std::to_string(usage.entries) +
                              " shell resources, the most a page may hold; close some first");
    }
    if (bytes > limits_.bytes_per_document - usage.bytes) {
        return Error::message("this page's shell resources would take more than " +
                              amount(limits_.bytes_per_document) + "; close some first");
    }
    return success();
}

Result<ResourceId> ResourceTable::add(DocumentId document, ResourceKind kind,
                                      std::shared_ptr<SharedResource> object, std::size_t bytes) {
    QUIVO_TRY(can_add(document, bytes));
    Usage& usage = usage_[document];
    if (next_id_ == std::numeric_limits<ResourceId>::max()) {
        return Error::message("this web view has used up its resource ids");
    }
    const ResourceId id = next_id_++;
    usage.entries += 1;
    usage.bytes += bytes;
    entries_.emplace(id, Entry{document, kind, bytes, std::move(object)});
    return id;
}

Error ResourceTable::missing(ResourceId id) const {
    if (id != 0 && id < next_id_) {
        return Error::message("resource " + std::to_string(id) + " is already closed");
    }
    return Error::message("there is no resource with id " + std::to_string(id));
}

Result<ResourceKind> ResourceTable::kind_of(ResourceId id) const {
    const auto found = entries_.find(id);
    if (found == entries_.end()) {
        return missing(id);
    }
    return found->second.kind;
}

Result<std::shared_ptr<SharedResource>> ResourceTable::find(ResourceId id,
                                                            ResourceKind kind) const {
    const auto found = entries_.find(id);
    if (found == entries_.end()) {
        return missing(id);
    }
    if (found->second.kind != kind) {
        return Error::message("resource " + std::to_string(id) + " is " +
                              with_article(found->second.kind) + ", not " + with_article(kind));
    }
    return found->second.object;
}

ResourceId ResourceTable::id_of(const SharedResource* object) const {
    for (const auto& [id, entry] : entries_) {
        if (entry.object.get() == object) {
            return id;
        }
    }
    return 0;
}

void ResourceTable::release(const Entry& entry) {
    const auto usage = usage_.find(entry.document);
    if (usage != usage_.end()) {
        usage->second.entries -= 1;
        usage->second.bytes -= entry.bytes;
        if (usage->second.entries == 0) {
            usage_.erase(usage);
        }
    }
}

Status ResourceTable::close(ResourceId id) {
    const auto found = entries_.find(id);
    if (found == entries_.end()) {
        return missing(id);
    }
    // The object may end here and, through its destructor, reach back into the shell: take it
    // out of the table first.
    std::shared_ptr<SharedResource> object = std::move(found->second.object);
    release(found->second);
    entries_.erase(found);
    object.reset();
    return success();
}

void ResourceTable::document_gone(DocumentId document) {
    std::vector<std::shared_ptr<SharedResource>> freed;
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.document == document) {
            freed.push_back(std::move(entry->second.object));
            entry = entries_.erase(entry);
        } else {
            ++entry;
        }
    }
    usage_.erase(document);
    freed.clear();
}

std::size_t ResourceTable::entries_of(DocumentId document) const {
    const auto usage = usage_.find(document);
    return usage == usage_.end() ? 0 : usage->second.entries;
}

ResourceTable& WebViewResources::table(std::string_view webview_label) {
    auto found = tables_.find(webview_label);
    if (found == tables_.end()) {
        found = tables_.emplace(std::string(webview_label), ResourceTable(limits_)).first;
    }
    return found->second;
}

void WebViewResources::document_gone(DocumentId document) {
    for (auto& [label, table] : tables_) {
        table.document_gone(document);
    }
}

void WebViewResources::web_view_gone(std::string_view webview_label) {
    const auto found = tables_.find(webview_label);
    if (found != tables_.end()) {
        // Moved out first, so objects that end now see a consistent set of tables.
        ResourceTable gone = std::move(found->second);
        tables_.erase(found);
    }
}

}  // namespace quivo

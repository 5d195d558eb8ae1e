/*
 * Searches a group's table row by row for an exact, case-sensitive match of the operation's name.
 */
#include "core/bridge/operation_group.h"

namespace quivo {

const OperationGroup::Operation* OperationGroup::find(std::string_view operation) const {
    for (const Operation& row : operations()) {
        if (row.name == operation) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace quivo

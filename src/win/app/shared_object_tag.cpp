// How std::make_shared's control block answers std::get_deleter in quivo.exe. Without type records
// (-fno-rtti) the library's template asks a function of the library's shared-pointer object file,
// which also holds the locks for atomic shared pointers: linking it brings the guard of
// function-local statics and with it the thread library's condition variables (about 7 KB). This
// definition answers as the library's does, by the tag's type record; this file alone is compiled
// with type records. The test programs link the library's.
#include <memory>
#include <typeinfo>

namespace std {

bool _Sp_make_shared_tag::_S_eq(const type_info& asked) noexcept {
    return asked == typeid(_Sp_make_shared_tag);
}

}  // namespace std

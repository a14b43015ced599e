// A unit added to the folder with nothing but a file-local name that another unit uses.
namespace {
[[maybe_unused]] int valor() { return 0; }
} // namespace

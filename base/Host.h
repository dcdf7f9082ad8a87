#pragma once
// The object that serves `Interface` for the whole process. A lower layer declares a narrow
// interface of what it needs of the application; the application implements it and registers
// itself here, so the lower layer never includes the application.
namespace base {

template <class Interface>
class Host {
  public:
    // The registered object, or null while there is none.
    static Interface* Get() { return current_; }
    static void Register(Interface* host) { current_ = host; }
    // Clears the registration when `host` holds it.
    static void Leave(const Interface* host) {
        if (current_ == host) current_ = nullptr;
    }

  private:
    static inline Interface* current_ = nullptr;
};

}  // namespace base

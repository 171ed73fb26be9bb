// The exceptions of the component layer. Every one carries the message a
// person is shown when it escapes an event handler (TApplication shows it
// in a box and the program goes on).
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is no number, colour or other value of the type asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A published property asked for by a name the class does not have, or
// given a value its type cannot take.
class EPropertyError : public Exception {
public:
    using Exception::Exception;
};

// A component name that is no identifier or is taken within its owner.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// An operation the object's state does not allow (a modal form shown
// again, a control without a parent asked for its window).
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

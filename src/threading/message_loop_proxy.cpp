#include "qxutil/threading/message_loop_proxy.h"

#include "qxutil/threading/message_loop.h"

namespace qx {

MessageLoopProxy::MessageLoopProxy() = default;

MessageLoopProxy::~MessageLoopProxy() = default;

scoped_refptr<MessageLoopProxy> MessageLoopProxy::current() {
  MessageLoop* const loop = MessageLoop::current();
  return loop ? loop->message_loop_proxy() : nullptr;
}

}  // namespace qx

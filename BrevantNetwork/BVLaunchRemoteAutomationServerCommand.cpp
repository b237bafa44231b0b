/*
 * Makes a command that carries a port and, when executed, hands itself to the handler's server
 * method. The port travels in the object alone, as this class adds nothing to the base's coding.
 */
#include "BVLaunchRemoteAutomationServerCommand.h"

#include "ClassBuilder.h"
#include "MessageSend.h"

OBJC_IMPLEMENT_CLASS(BVLaunchRemoteAutomationServerCommand)

Ref<BVLaunchRemoteAutomationServerCommand> BVLaunchRemoteAutomationServerCommand::initWithPort(uint16_t port)
{
    auto command = make<BVLaunchRemoteAutomationServerCommand>();
    // Any 16-bit value is taken as given, 0 included.
    command->m_port = port;
    return command;
}

void BVLaunchRemoteAutomationServerCommand::executeWithHandlerImpl(NSObject* handler)
{
    SEL selector = "handleLaunchRemoteAutomationServerCommand:"_sel;
    // A null handler or one without the method is passed over silently.
    if (handler && handler->respondsToSelector(selector))
        msgSend<void>(handler, selector, static_cast<NSObject*>(this));
}

void BVLaunchRemoteAutomationServerCommand::describe(objc::ClassBuilder<BVLaunchRemoteAutomationServerCommand>& builder)
{
    builder.method<&BVLaunchRemoteAutomationServerCommand::executeWithHandlerImpl>("executeWithHandler:");
    builder.getter<&BVLaunchRemoteAutomationServerCommand::port>("port");
}

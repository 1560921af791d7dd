/*
 * Routes each call to the installed dispatcher, held in an atomic pointer that any thread may
 * read; while it is null, a static synchronous dispatcher serves instead, so lookups always return
 * a usable reference.
 */
#include "app/GuiDispatcher.h"

#include <atomic>

namespace App {

namespace {

SynchronousDispatcher synchronousDispatcher;
std::atomic<GuiDispatcher*> currentDispatcher{nullptr};

}  // namespace

void SetGuiDispatcher(GuiDispatcher* dispatcher) { currentDispatcher.store(dispatcher); }

GuiDispatcher& GetGuiDispatcher()
{
    GuiDispatcher* dispatcher = currentDispatcher.load();
    return dispatcher != nullptr ? *dispatcher : synchronousDispatcher;
}

void Synchronize(const std::function<void()>& call) { GetGuiDispatcher().Synchronize(call); }

void Post(const std::function<void()>& call) { GetGuiDispatcher().Post(call); }

}  // namespace App

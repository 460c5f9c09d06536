/*
 * Makes the messages reachable by name; each one ends in Note, which keeps the entry for the tests
 * and also logs it.
 */
#include "message_recorder.h"

#include "platform/core/class_builder.h"
#include "platform/core/scene_object.h"

namespace tq {

void MessageRecorder::Describe(ClassBuilder<MessageRecorder>& c) {
    TQ_OPERATION(c, Open);
    TQ_OPERATION(c, Close);
    TQ_OPERATION(c, Arrived);
}

void MessageRecorder::Note(const std::string& what) {
    heard.push_back(what + (Object().ActiveInHierarchy() ? " shown" : " hidden"));
    LogLine(Object().name + " heard " + what);
}

} // namespace tq

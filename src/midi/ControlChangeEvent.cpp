/*
 * Builds control change events from given values or from a reader, and turns them into text, file
 * bytes or a packed integer. The setters check ranges and also serve the first constructor, while
 * the reading constructor bypasses them. Output methods let MidiEvent produce its part first and
 * then add the controller and its value, in that order.
 */
#include "midi/ControlChangeEvent.h"

namespace {
std::string ControllerName(MidiController controller) {
    switch (controller) {
        case MidiController::BankSelect:
            return "BankSelect";
        case MidiController::Modulation:
            return "Modulation";
        case MidiController::BreathController:
            return "BreathController";
        case MidiController::FootController:
            return "FootController";
        case MidiController::MainVolume:
            return "MainVolume";
        case MidiController::Pan:
            return "Pan";
        case MidiController::Expression:
            return "Expression";
        case MidiController::BankSelectLsb:
            return "BankSelectLsb";
        case MidiController::Sustain:
            return "Sustain";
        case MidiController::Portamento:
            return "Portamento";
        case MidiController::Sostenuto:
            return "Sostenuto";
        case MidiController::SoftPedal:
            return "SoftPedal";
        case MidiController::LegatoFootswitch:
            return "LegatoFootswitch";
        case MidiController::ResetAllControllers:
            return "ResetAllControllers";
        case MidiController::AllNotesOff:
            return "AllNotesOff";
    }
    // There is no default case, so a number without a name leaves the switch and is given in
    // decimal.
    return std::to_string(static_cast<int>(controller));
}
}  // namespace

ControlChangeEvent::ControlChangeEvent(int64_t absoluteTime, int channel, MidiController controller,
                                       int controllerValue)
    : MidiEvent(absoluteTime, channel, MidiCommandCode::ControlChange) {
    // Going through the setters makes a bad argument throw here, before any event exists.
    SetController(controller);
    SetControllerValue(controllerValue);
}

ControlChangeEvent::ControlChangeEvent(MidiByteReader& reader) {
    // The controller byte comes before the value byte, so these two reads must keep their order.
    controller_ = static_cast<MidiController>(reader.ReadByte());
    controllerValue_ = reader.ReadByte();
}

void ControlChangeEvent::SetController(MidiController controller) {
    if (static_cast<int>(controller) > 127) {
        throw MidiRangeException("Controller number must be in the range 0-127");
    }
    controller_ = controller;
}

void ControlChangeEvent::SetControllerValue(int controllerValue) {
    // The check is made on the int, before the narrowing cast: 256 would otherwise be stored as 0.
    if (controllerValue < 0 || controllerValue > 127) {
        throw MidiRangeException("Controller Value must be in the range 0-127");
    }
    controllerValue_ = static_cast<uint8_t>(controllerValue);
}

std::string ControlChangeEvent::ToString() const {
    return MidiEvent::ToString() + " Controller " + ControllerName(controller_) + " Value " +
           std::to_string(controllerValue_);
}

void ControlChangeEvent::Export(int64_t& absoluteTime, MidiByteWriter& writer) const {
    // The base class writes first and may update absoluteTime, which is passed on by reference;
    // the data bytes must follow it.
    MidiEvent::Export(absoluteTime, writer);
    writer.WriteByte(static_cast<uint8_t>(controller_));
    writer.WriteByte(controllerValue_);
}

int ControlChangeEvent::GetAsShortMessage() const {
    // The controller takes bits 8 to 15 and the value bits 16 to 23: controller 64 with value 127
    // adds 16384 + 8323072.
    return MidiEvent::GetAsShortMessage() + static_cast<int>(controller_) * 256 + controllerValue_ * 65536;
}

MidiEventPtr ControlChangeEvent::Clone() const {
    return MidiEventPtr(new ControlChangeEvent(*this));
}

#pragma once
// The definition tables of the desktop settings panels: a table is a list of groups (group 0 holds
// the title), a group a list of entries, an entry a list of positional fields. Tables are built once
// and never change; filtered copies share the entry objects.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ui/settings_panels/dynamic/DynamicControlType.h"

using DefinitionValue = std::variant<std::string, DynamicControlType, float, bool, std::vector<std::string>>;
using DefinitionEntry = std::vector<DefinitionValue>;
using DefinitionEntryPtr = std::shared_ptr<const DefinitionEntry>;
using DefinitionGroup = std::vector<DefinitionEntryPtr>;
using DefinitionTable = std::vector<DefinitionGroup>;

class SettingsPanelDefinitions {
  public:
    static const DefinitionTable& NoteSettings2DTable();
    static const DefinitionTable& NoteSettings3DTable();
    static const DefinitionTable& NoteLightingTable();
    static const DefinitionTable& ParticleTable();
    static const DefinitionTable& KeyboardTable();
    static const DefinitionTable& LightTable();
    static const DefinitionTable& SaberTable();
    static const DefinitionTable& TextureVideoTable();
    static const DefinitionTable& TextureImageTable();
    static const DefinitionTable& TextureLightingTable();
    static const DefinitionTable& GlowTable();
    static const DefinitionTable& BackgroundTable();
    static const DefinitionTable& CameraTable();
    static const DefinitionTable& VideoTable();
    static const DefinitionTable& MIDITable();
    static const DefinitionTable& AudioFileTable();

    // A copy without the entries whose display name, blanks removed, is one of `excluded`; groups
    // left empty are dropped. The source is unchanged.
    static DefinitionTable FilterDefinitionTable(const DefinitionTable& table, const std::vector<std::string>& excluded);

    // A display name's variable name: every blank removed.
    static std::string VariableName(const std::string& displayName);
    // Field 0 of an entry as text ("" when it is not one).
    static std::string DisplayName(const DefinitionEntry& entry);
};

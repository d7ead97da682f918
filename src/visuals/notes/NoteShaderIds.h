#pragma once
// The note shaders' properties that every note sets, by id: a dense piece makes thousands of
// notes a frame, and finding a name's id each time was a good share of making one. Found when
// the program starts: the notes' steps may run on several threads.

#include "platform/render/material.h"

namespace noteids {
inline const int kBaseColor = Shader::PropertyToID("_BaseColor");
inline const int kSelectedNoteColor = Shader::PropertyToID("_SelectedNoteColor");
inline const int kIndividualColor = Shader::PropertyToID("_IndividualColor");
inline const int kSelected = Shader::PropertyToID("_Selected");
inline const int kDrawWidth = Shader::PropertyToID("_DrawWidth");
inline const int kDrawHeight = Shader::PropertyToID("_DrawHeight");
inline const int kUVXOffset = Shader::PropertyToID("_UVXOffset");
inline const int kUVYOffset = Shader::PropertyToID("_UVYOffset");
inline const int kOriginalNoteTexture = Shader::PropertyToID("_OriginalNoteTexture");
inline const int kNoteOutlineOn = Shader::PropertyToID("_NoteOutlineOn");
inline const int kOutlineBlend = Shader::PropertyToID("_OutlineBlend");
inline const int kOutlineBrightness = Shader::PropertyToID("_OutlineBrightness");
inline const int kOutlineColor = Shader::PropertyToID("_OutlineColor");
inline const int kNoteOpacity = Shader::PropertyToID("_NoteOpacity");
inline const int kPositionX = Shader::PropertyToID("_PositionX");
inline const int kPositionY = Shader::PropertyToID("_PositionY");
}  // namespace noteids

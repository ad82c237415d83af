#pragma once

#include <functional>
#include <string>

namespace Tesk
{

// Lets tests answer the game's modal dialogs with scripted results: while a hook is set, a modal
// runner asks it instead of showing its dialog. kind names the dialog ("MessageBox"), text is
// what the dialog would show.
using ModalHook = std::function<int(const std::string& kind, const std::string& text)>;

void SetModalHook(ModalHook hook);
// True (and the answer in result) when a hook is set.
bool AnswerFromModalHook(const std::string& kind, const std::string& text, int& result);

} // namespace Tesk

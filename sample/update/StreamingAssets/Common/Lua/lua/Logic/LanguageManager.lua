-- The sample game's texts by id; LanguageText labels ask GetVal for theirs. Version 2 of the
-- model "common": the panel's title names the content that the update brought.
require("Logic/UpdateNotes")

LanguageManager = {}

local texts = {
  [1] = "Sample panel, content " .. UpdateNotes.version,
  [2] = "Ok",
  [3] = "Close",
  [4] = "Not pressed yet",
  [5] = "Pressed %d time(s)",
}

function LanguageManager.GetVal(id)
  return texts[id]
end

-- The sample game's texts by id; LanguageText labels ask GetVal for theirs.
LanguageManager = {}

local texts = {
  [1] = "Sample panel",
  [2] = "Ok",
  [3] = "Close",
  [4] = "Not pressed yet",
  [5] = "Pressed %d time(s)",
}

function LanguageManager.GetVal(id)
  return texts[id]
end

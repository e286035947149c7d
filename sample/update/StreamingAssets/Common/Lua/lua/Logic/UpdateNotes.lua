-- New in version 2 of the model "common": it reaches a player only through the update.
UpdateNotes = { version = "2" }

print("sample game: content " .. UpdateNotes.version .. " of common, from the resource server")

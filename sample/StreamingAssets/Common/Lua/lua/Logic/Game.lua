-- The sample game's entry: the shell runs this file and calls Game.Init.
Game = {}

function Game.Init()
  print("sample game: Game.Init")
end

function Game.Close()
  print("sample game: Game.Close")
end

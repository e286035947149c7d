-- The sample game: the shell runs this file, then calls Game.Init; Game.Close comes at exit.
Game = {}

local ticks = 0

function Game.Init()
  print("sample game: started on frame " .. Time.frameCount)
  local config = Norvane.LuaHelper.GetConfigManager()
  print("sample game: the setting music is " .. tostring(config:GetValue("music")))
  print("sample game: data folder " .. Util.DataPath)

  -- A repeating timer: four ticks of half a second, then the game ends the run.
  local id
  id = TimerManager.AddTimerPre(500, 500, function()
    ticks = ticks + 1
    print("sample game: tick " .. ticks .. " at " .. TimerManager.getTimeFmt(math.floor(Time.time)))
    if ticks == 4 then
      TimerManager.RemoveTimer(id)
      Application.Quit()
    end
  end)
end

function Game.Close()
  print("sample game: closing after " .. ticks .. " ticks")
end

-- The sample panel's script class: one table for the panel, bound by the LuaBehaviour on the
-- panel's template, which puts the bound objects into it (countLab, okBtn, okButton,
-- closeButton) and calls Awake, Start and OnClose. The Ok button's click is registered here;
-- the Close button reaches OnClick through a persistent call in the template.
SamplePanel = {}

local presses = 0

function SamplePanel.Awake(objs)
  print("sample panel: awake on " .. objs[1].name)
  SamplePanel.lb:AddClick(SamplePanel.okBtn, SamplePanel.OnOk)
end

function SamplePanel.Start()
  SamplePanel.countLab.text = LanguageManager.GetVal(4)
end

function SamplePanel.OnOk(go)
  presses = presses + 1
  SamplePanel.countLab.text = string.format(LanguageManager.GetVal(5), presses)
  print("sample panel: " .. go.name .. " clicked, " .. presses .. " time(s)")
end

function SamplePanel.OnClick(objs)
  print("sample panel: " .. objs[1].name .. " clicked, closing")
  Norvane.LuaHelper.GetPanelManager():ClosePanel("Sample")
  -- Closing keeps the bundle's reference that CreatePanel took: the script gives it back.
  Norvane.LuaHelper.GetResManager():UnLoadAsset("SamplePanel", false)
end

function SamplePanel.OnClose()
  print("sample panel: closed after " .. presses .. " click(s)")
end

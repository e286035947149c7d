#include "startup/StartupTexts.h"

namespace StartupTexts {

std::map<int32_t, std::string> ForLanguage(int32_t language) {
  if (language == 41) {
    return {{1, "釋放檔案。。。"},
            {2, "檢查更新。。。"},
            {3, "更新檔案。。。("},
            {4, "確 定"},
            {5, "取 消"},
            {6, "提 示"},
            {7, "遊戲安裝包需要更新，是否更新？"},
            {8, "更新失敗，是否重試？"},
            {9, "需要更新：{0}，是否更新？"},
            {10, "釋放檔案："},
            {11, "更新檔案："},
            {12, "Brakkor"}};
  }
  if (language == 40) {
    return {{1, "释放文件。。。（本过程不消耗流量）"},
            {2, "检查更新。。。"},
            {3, "更新文件。。。("},
            {4, "确 定"},
            {5, "取 消"},
            {6, "提 示"},
            {7, "游戏安装包需要更新，是否更新？"},
            {8, "更新失败，是否重试？"},
            {9, "需要更新：{0}，是否更新？"},
            {10, "释放文件："},
            {11, "更新文件："},
            {12, "Brakkor"}};
  }
  return {{1, "release files. . ."},
          {2, "check for updates. . ."},
          {3, "update files. . .("},
          {4, "ok"},
          {5, "cancel"},
          {6, "info"},
          {7, "the game installation needs to be updated. do you want to update it?"},
          {8, "update failed, do you want to retry?"},
          {9, "{0} need to be updated, do you want to update?"},
          {10, "release file:"},
          {11, "update file："},
          {12, ""}};
}

}  // namespace StartupTexts

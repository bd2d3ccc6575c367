#pragma once
// The rate prompt: five stars; four or five send the player to the game's store page, fewer open
// a feedback form whose text goes out as an e-mail to the studio. Keeps no rating between
// showings. Lives on an object that stays active while the panel is hidden, so a star's decision
// still comes when the panel closed in the meantime.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui.h"

class RateApp : public ash::Component {
 public:
  std::vector<ash::Ref<ash::Button>> ratebuttons;  // left to right; button i stands for i + 1 stars
  ash::TexturePtr goldenstarSprite, blacksprite;   // lit, unlit
  ash::Ref<ash::GameObject> ratePanel, sendMailPanel;
  ash::Ref<ash::InputField> inputfieldMail;

  static constexpr const char* kFeedbackSubject = "FeedBack Of Ashgrave Zombie Game";
  static constexpr float kDecisionDelay = 0.5f;  // seconds of game time the lit stars are seen

  // Star buttons, no = 1..5: lights stars 1..no, then after kDecisionDelay opens the mail form
  // (no < 4) or the store page (no >= 4). Other numbers are ignored with a log line.
  void RateStarOnclick(int no);
  void OpenMailPanel();
  // The form's send button: the typed text goes to GameLinks::feedbackEmail; form and panel
  // close, the text is cleared and the stars go dark.
  void SendButtonOnclick();
  // Stars dark, panel closed, the store page (GameLinks::storePage) opened.
  void RedirectAppPge();
  void OnClickBack();  // closes the panel; lit stars stay lit
  // Opens the mail composer: MailtoLink through the URL opener.
  void sendEmail(const std::string& toEmail, const std::string& emailSubject, const std::string& emailBody);

  // "mailto:" + address + "?subject=" + subject + "&body=" + body, subject and body with every
  // byte that is not unreserved percent-encoded (so "&", "=", "?" and line breaks stay inside).
  static std::string MailtoLink(const std::string& toEmail, const std::string& subject, const std::string& body);

 private:
  ash::Routine RateStarClick(int no);
  void SetStarSprite(size_t index, bool lit);
  void UnlightAllStars();
  void Hide(const ash::Ref<ash::GameObject>& panel);
};

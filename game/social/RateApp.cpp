/*
 * Drives the rating prompt from star click to outcome. RateStarOnclick checks the number and
 * starts RateStarClick, which lights stars, waits, then opens the mail form or the store page.
 * Sending feedback and going to the store both darken the stars and hide the rating panel.
 */
#include "game/social/RateApp.h"

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/url.h"
#include "game/social/GameLinks.h"

namespace {
constexpr int kStars = 5;
}

void RateApp::RateStarOnclick(int no) {
  if (no < 1 || no > kStars) {
    ash::log::warn("RateApp: star {} does not exist (1..{}); ignored", no, kStars);
    return;
  }
  StartCoroutine(RateStarClick(no), "RateStarClick");
}

ash::Routine RateApp::RateStarClick(int no) {
  // Star numbers start at 1 and indexes at 0, so no = 3 lights buttons 0, 1 and 2. A click on 5
  // followed by 2 leaves all five lit.
  for (int i = 0; i < no; ++i) SetStarSprite(size_t(i), true);  // the others keep their look
  co_await ash::Wait{kDecisionDelay};
  if (no < 4) OpenMailPanel();
  else RedirectAppPge();
}

void RateApp::OpenMailPanel() {
  if (ash::GameObject* panel = sendMailPanel.get()) panel->SetActive(true);
}

void RateApp::SendButtonOnclick() {
  Hide(ratePanel);
  // The text is copied before the field is cleared below; an unset field gives an empty body.
  const std::string body = inputfieldMail ? inputfieldMail->text() : std::string();
  sendEmail(GameLinks::Get().feedbackEmail, kFeedbackSubject, body);
  if (ash::InputField* field = inputfieldMail.get()) field->SetText("");
  Hide(sendMailPanel);
  UnlightAllStars();
  Hide(ratePanel);
}

void RateApp::RedirectAppPge() {
  UnlightAllStars();
  Hide(ratePanel);
  ash::Application::OpenURL(GameLinks::Get().storePage);
}

void RateApp::OnClickBack() { Hide(ratePanel); }

void RateApp::sendEmail(const std::string& toEmail, const std::string& emailSubject, const std::string& emailBody) {
  ash::Application::OpenURL(MailtoLink(toEmail, emailSubject, emailBody));
}

std::string RateApp::MailtoLink(const std::string& toEmail, const std::string& subject, const std::string& body) {
  // The address goes in as it is, so it must already fit a link, whereas a subject "a&b" becomes
  // "a%26b" and cannot start a new parameter.
  return "mailto:" + toEmail + "?subject=" + ash::PercentEncode(subject) + "&body=" + ash::PercentEncode(body);
}

void RateApp::SetStarSprite(size_t index, bool lit) {
  // The list may hold fewer buttons than there are stars; missing entries, or buttons without an
  // Image, are passed over.
  if (index >= ratebuttons.size()) return;
  ash::Button* button = ratebuttons[index].get();
  ash::Image* image = button ? button->gameObject().GetComponent<ash::Image>() : nullptr;
  if (!image) return;
  image->sprite = lit ? goldenstarSprite : blacksprite;
  // The name is kept in step with the sprite and becomes empty when no texture is set.
  image->spriteName = image->sprite ? image->sprite->name : std::string();
}

void RateApp::UnlightAllStars() {
  for (size_t i = 0; i < ratebuttons.size(); ++i) SetStarSprite(i, false);
}

void RateApp::Hide(const ash::Ref<ash::GameObject>& panel) {
  if (ash::GameObject* p = panel.get()) p->SetActive(false);
}

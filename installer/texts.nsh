; The installer's own texts in English and Russian; the pages' standard texts come with the
; languages. The installer shows the language of the system's user interface, English otherwise.

LangString WelcomeText ${LANG_ENGLISH} "Setup will install ${QUIVO_PRODUCT_NAME} ${QUIVO_VERSION_TEXT} for your user account, in your local programs folder. No administrator rights are needed, and an installed copy is replaced in place.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_RUSSIAN} "Программа установит ${QUIVO_PRODUCT_NAME} ${QUIVO_VERSION_TEXT} для вашей учётной записи в папку ваших программ. Права администратора не нужны, уже установленная копия будет заменена.$\r$\n$\r$\nНажмите «Далее», чтобы продолжить."

LangString RuntimeMissingTitle ${LANG_ENGLISH} "WebView2 Runtime not found"
LangString RuntimeMissingTitle ${LANG_RUSSIAN} "Среда WebView2 не найдена"
LangString RuntimeMissingSubtitle ${LANG_ENGLISH} "${QUIVO_PRODUCT_NAME} shows its window with the Microsoft Edge WebView2 Runtime."
LangString RuntimeMissingSubtitle ${LANG_RUSSIAN} "${QUIVO_PRODUCT_NAME} показывает своё окно с помощью среды Microsoft Edge WebView2 Runtime."
LangString RuntimeMissingText ${LANG_ENGLISH} "The Microsoft Edge WebView2 Runtime was not found on this computer. ${QUIVO_PRODUCT_NAME} is installed anyway, but its window opens only once the runtime is installed.$\r$\n$\r$\nThis installer downloads nothing itself. Get the runtime from Microsoft's download page:"
LangString RuntimeMissingText ${LANG_RUSSIAN} "Среда Microsoft Edge WebView2 Runtime на этом компьютере не найдена. ${QUIVO_PRODUCT_NAME} всё равно будет установлен, но его окно откроется только после установки среды.$\r$\n$\r$\nУстановщик сам ничего не загружает. Скачайте среду на странице загрузки Microsoft:"
LangString RuntimeMissingDetail ${LANG_ENGLISH} "WebView2 Runtime not found: get it from ${QUIVO_WEBVIEW2_DOWNLOAD_PAGE}"
LangString RuntimeMissingDetail ${LANG_RUSSIAN} "Среда WebView2 не найдена: скачайте её на ${QUIVO_WEBVIEW2_DOWNLOAD_PAGE}"

LangString ProgramRunning ${LANG_ENGLISH} "${QUIVO_PRODUCT_NAME} is running.$\r$\n$\r$\nClose ${QUIVO_PRODUCT_NAME}, then press Retry to continue, or press Cancel to leave the installed copy as it is."
LangString ProgramRunning ${LANG_RUSSIAN} "${QUIVO_PRODUCT_NAME} запущен.$\r$\n$\r$\nЗакройте ${QUIVO_PRODUCT_NAME} и повторите попытку, чтобы продолжить, или отмените, чтобы оставить установленную копию как есть."

LangString ProfileKept ${LANG_ENGLISH} "${QUIVO_PRODUCT_NAME} will be removed from your computer. Your profile folder, which keeps your session, stays in place:$\r$\n$LOCALAPPDATA\${QUIVO_IDENTIFIER}"
LangString ProfileKept ${LANG_RUSSIAN} "${QUIVO_PRODUCT_NAME} будет удалён с компьютера. Папка профиля, в которой хранится ваш сеанс, останется на месте:$\r$\n$LOCALAPPDATA\${QUIVO_IDENTIFIER}"

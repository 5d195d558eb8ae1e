// The button (by mouse and by keyboard) and the address link send the top-level document to the
// remote application's address, and going back brings the landing page again.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { landingOrigin, openSession, remoteAddress, remoteStubText } from './preview_session.mjs';

let session;
before(async () => {
    session = await openSession();
});
after(async () => {
    await session?.close();
});

const ways = [
    {
        name: 'a mouse click on the button',
        act: (page) => page.click('#openQuivo'),
    },
    {
        name: 'Enter on the button reached with Tab',
        act: async (page) => {
            await page.keyboard.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'openQuivo');
            await page.keyboard.press('Enter');
        },
    },
    {
        name: 'Space on the focused button',
        act: async (page) => {
            await page.focus('#openQuivo');
            await page.keyboard.press('Space');
        },
    },
    {
        name: 'a mouse click on the address link',
        act: (page) => page.click('a.link'),
    },
];

for (const { name, act } of ways) {
    test(`${name} opens the remote application in the same page, and back returns`, async () => {
        const { context, page, requests, escaped } = await session.newPage();
        await page.goto(landingOrigin);
        const before = requests.length;

        await Promise.all([page.waitForURL(remoteAddress, { waitUntil: 'load' }), act(page)]);

        const later = requests.slice(before);
        assert.deepEqual(
            later.map((request) => [
                request.method(),
                request.url(),
                request.isNavigationRequest(),
                request.frame() === page.mainFrame(),
            ]),
            [['GET', remoteAddress, true, true]],
            'exactly one top-level navigation, to the address byte for byte',
        );
        assert.deepEqual(escaped, []);
        assert.equal(context.pages().length, 1, 'no other window or tab opens');
        assert.equal(await page.textContent('#remote'), remoteStubText);

        // An assignment keeps the landing page in the history.
        await page.goBack({ waitUntil: 'load' });
        assert.equal(page.url(), landingOrigin);
        assert.equal(await page.textContent('h1'), 'Подключение к Quivo');
        await context.close();
    });
}
